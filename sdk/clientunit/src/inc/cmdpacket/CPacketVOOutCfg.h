#pragma once

// The TV outputs (part 0x2 of the display devices block): the count, then the array "VOOut" of 8
// outputs, which is decoded whether or not the count was read.

#include "CPacketVOOut.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVOOutCfg : public TCfgElement<CPacketVOOutCfg, VOOutCfgStruct> {
 public:
  static constexpr const char* kElementName = "VOOutCfg";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("TVCount", m_record.TVCount); }
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketVOOut>("VOOut", m_record.VOOut);
  }
};

}  // namespace CmdPacket
