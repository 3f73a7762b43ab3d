#pragma once

// The control value of the alarm server's alarm signal output, in "AlarmServerCfg" and as a
// part of its own.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmServerAlarmSignalControl
    : public TCfgElement<CPacketAlarmServerAlarmSignalControl, AlarmServerAlarmSignalControlStruct> {
 public:
  static constexpr const char* kElementName = "AlarmSignalControl";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Control", m_record.Control); }
};

}  // namespace CmdPacket
