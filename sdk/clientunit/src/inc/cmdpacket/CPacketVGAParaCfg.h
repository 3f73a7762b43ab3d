#pragma once

// The VGA outputs (part 0x1 of the display devices block): the count, then the array "VGAPara"
// of 8 outputs, which is decoded whether or not the count was read.

#include "CPacketVGAPara.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVGAParaCfg : public TCfgElement<CPacketVGAParaCfg, VGAParaCfgStruct> {
 public:
  static constexpr const char* kElementName = "VGAParaCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("VGACount", m_record.VGACount);
  }
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketVGAPara>("VGAPara", m_record.VGAPara);
  }
};

}  // namespace CmdPacket
