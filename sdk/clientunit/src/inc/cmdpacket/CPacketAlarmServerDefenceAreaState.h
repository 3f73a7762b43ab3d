#pragma once

// One defence area's state, an entry of the "DefenceAreaState" array.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmServerDefenceAreaState
    : public TCfgElement<CPacketAlarmServerDefenceAreaState, AlarmServerDefenceAreaStateStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("State", m_record.State); }
};

}  // namespace CmdPacket
