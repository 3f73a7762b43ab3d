#pragma once

// A scene template's automatic exposure mode.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAEMode : public TCfgElement<CPacketAEMode, AEModeStruct> {
 public:
  static constexpr const char* kElementName = "AEMode";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Mode", m_record.Mode); }
};

}  // namespace CmdPacket
