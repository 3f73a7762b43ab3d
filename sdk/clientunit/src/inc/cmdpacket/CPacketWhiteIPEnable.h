/*
 * Binds Enable as its sole attribute, so a set whose Valid is not 1 sends the element empty,
 * without the switch.
 */
#pragma once

// The white-list switch.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWhiteIPEnable : public TCfgElement<CPacketWhiteIPEnable, WhiteIPEnableStruct> {
 public:
  static constexpr const char* kElementName = "WhiteIPEnable";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Enable", m_record.Enable); }
};

}  // namespace CmdPacket
