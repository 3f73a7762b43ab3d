#pragma once

// The bit rates of 16 VGA outputs; valid when the device sent the array's element.

#include "CPacketVGABitrate.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVGABitrateCfg : public TCfgElement<CPacketVGABitrateCfg, VGABitrateCfgStruct> {
 public:
  static constexpr const char* kElementName = "VGABitrateCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketVGABitrate>("VGABitrate", m_record.VGABitrate);
  }
};

}  // namespace CmdPacket
