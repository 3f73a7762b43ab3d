#pragma once

// The states of the alarm server's 16 defence areas: the array "DefenceAreaState"; valid when the
// array's element was found.

#include "CPacketAlarmServerDefenceAreaState.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmServerDefenceAreasState
    : public TCfgElement<CPacketAlarmServerDefenceAreasState, AlarmServerDefenceAreasStateStruct> {
 public:
  static constexpr const char* kElementName = "DefenceAreasState";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketAlarmServerDefenceAreaState>("DefenceAreaState",
                                                       m_record.DefenceAreaState);
  }
};

}  // namespace CmdPacket
