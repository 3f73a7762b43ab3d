#pragma once

// The PTZ protocol block "PTZProCfg" (main command 113/114, the whole block): the device-wide
// count and list of 512 protocols, shaped as one channel's list (CPacketPTZProSubCfg).

#include "CPacketPTZPro.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZProCfg : public TCfgElement<CPacketPTZProCfg, PTZProCfgStruct> {
 public:
  static constexpr const char* kElementName = "PTZProCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("PtzCount", m_record.PtzCount);
  }

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPTZPro>("PTZProtocol", m_record.PTZPro);
  }
};

}  // namespace CmdPacket
