#pragma once

// The control value of the alarm server's relay output, in "AlarmServerCfg" and as a part of
// its own.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmServerRelayControl
    : public TCfgElement<CPacketAlarmServerRelayControl, AlarmServerRelayControlStruct> {
 public:
  static constexpr const char* kElementName = "RelayControl";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Control", m_record.Control); }
};

}  // namespace CmdPacket
