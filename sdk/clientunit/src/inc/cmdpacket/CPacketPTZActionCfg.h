#pragma once

// The device-wide PTZ actions: the array "PTZAction" of 16; valid when the device sent the
// array's element.

#include "CPacketPTZAction.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZActionCfg : public TCfgElement<CPacketPTZActionCfg, PTZActionCfgStruct> {
 public:
  static constexpr const char* kElementName = "PTZActionCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPTZAction>("PTZAction", m_record.PTZAction);
  }
};

}  // namespace CmdPacket
