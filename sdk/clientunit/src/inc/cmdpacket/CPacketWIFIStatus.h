/*
 * Maps the single attribute Enable both ways through TCfgElement; decoding sets Valid to 1 only if
 * Enable was read.
 */
#pragma once

// The wireless interface's on/off state.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWIFIStatus : public TCfgElement<CPacketWIFIStatus, WIFIStatusStruct> {
 public:
  static constexpr const char* kElementName = "WIFIStatus";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Enable", m_record.Enable); }
};

}  // namespace CmdPacket
