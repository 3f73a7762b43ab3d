#pragma once

// The access points in range: the array "WIFIAccessPoint" of 10 entries; valid when the device
// sent the array's element. The device reports it; it is never written.

#include "CPacketWIFIAccessPoint.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWIFIAccessPointCfg
    : public TCfgElement<CPacketWIFIAccessPointCfg, WIFIAccessPointCfgStruct> {
 public:
  static constexpr const char* kElementName = "WIFIAccessPointCFG";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketWIFIAccessPoint>("WIFIAccessPoint", m_record.WIFIAccessPoint);
  }
};

}  // namespace CmdPacket
