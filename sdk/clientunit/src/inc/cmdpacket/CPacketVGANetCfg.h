#pragma once

// The 16 VGA network streams; valid when the device sent the array's element.

#include "CPacketCompressInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVGANetCfg : public TCfgElement<CPacketVGANetCfg, VGANetCfgStruct> {
 public:
  static constexpr const char* kElementName = "VGANetCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketCompressInfo>("VGANet", m_record.VGANet);
  }
};

}  // namespace CmdPacket
