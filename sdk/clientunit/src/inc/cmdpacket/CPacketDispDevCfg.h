#pragma once

// The display devices block "DispDevCfg" (main command 143/144): the VGA and the TV outputs, no
// attributes of its own; valid when at least one of them was found.

#include "CPacketVGAParaCfg.h"
#include "CPacketVOOutCfg.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDispDevCfg : public TCfgElement<CPacketDispDevCfg, DispDevCfgStruct> {
 public:
  static constexpr const char* kElementName = "DispDevCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketVGAParaCfg>(m_record.VGAParaCfg)
        .Element<CPacketVOOutCfg>(m_record.VOOutCfg);
  }
};

}  // namespace CmdPacket
