#pragma once

// The alarm block "AlarmCfg" (main command 117/118, whole block only): the work mode, 16 inputs,
// 8 outputs, the capture policy, 8 system exceptions and the input and output names in two text
// forms; valid when at least one child was found.

#include "CPacketAlarmCapturePic.h"
#include "CPacketAlarmInChannel.h"
#include "CPacketAlarmOutChannel.h"
#include "CPacketAliasName.h"
#include "CPacketAliasName_1.h"
#include "CPacketSystemException.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmCfg : public TCfgElement<CPacketAlarmCfg, AlarmCfgStruct> {
 public:
  static constexpr const char* kElementName = "AlarmCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketAlarmInChannel>("AlarmInArray", m_record.AlarmIn)
        .Array<CPacketAlarmOutChannel>("AlarmOutArray", m_record.AlarmOut)
        .Element<CPacketAlarmCapturePic>(m_record.AlarmCapturePic)
        .Array<CPacketSystemException>("SystemExceptionArray", m_record.SystemException)
        .Array<CPacketAliasName>("AlarmInAlias", m_record.AlarmInAlias)
        .Array<CPacketAliasName>("AlarmOutAlias", m_record.AlarmOutAlias)
        .Array<CPacketAliasName_1>("AlarmInAlias_1", m_record.AlarmInAlias_1)
        .Array<CPacketAliasName_1>("AlarmOutAlias_1", m_record.AlarmOutAlias_1);
  }
};

}  // namespace CmdPacket
