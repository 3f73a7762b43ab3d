#pragma once

// The alarm server's overall defence (arming) state, in "AlarmServerCfg" and as a part of its
// own.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmServerDefenceState
    : public TCfgElement<CPacketAlarmServerDefenceState, AlarmServerDefenceStateStruct> {
 public:
  static constexpr const char* kElementName = "DefenceState";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("State", m_record.State); }
};

}  // namespace CmdPacket
