#pragma once

// The alarm server block "AlarmServerCfg" (main command 231/232): the defence state, the defence
// areas, the alarm signal control and the relay control, read in this order up to the first one
// the reply lacks; valid only when all four were found.

#include "CPacketAlarmServerAlarmSignalControl.h"
#include "CPacketAlarmServerDefenceAreasState.h"
#include "CPacketAlarmServerDefenceState.h"
#include "CPacketAlarmServerRelayControl.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmServerCfg : public TCfgElement<CPacketAlarmServerCfg, AlarmServerCfgStruct> {
 public:
  static constexpr const char* kElementName = "AlarmServerCfg";

  // AllFound() is true while encoding, so a set writes every child.
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketAlarmServerDefenceState>(m_record.DefenceState);
    if (children.AllFound()) {
      children.Element<CPacketAlarmServerDefenceAreasState>(m_record.DefenceAreasState);
    }
    if (children.AllFound()) {
      children.Element<CPacketAlarmServerAlarmSignalControl>(m_record.AlarmSignalControl);
    }
    if (children.AllFound()) {
      children.Element<CPacketAlarmServerRelayControl>(m_record.RelayControl);
    }
  }
  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList& children) const {
    return children.AllFound();
  }
};

}  // namespace CmdPacket
