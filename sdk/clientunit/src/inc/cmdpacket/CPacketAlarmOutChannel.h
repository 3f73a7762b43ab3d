#pragma once

// One alarm output (named by its array entry): its delay and the schedule "AlarmOutChannelTime".

#include "CPacketTimeSchedule.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmOutChannel : public TCfgElement<CPacketAlarmOutChannel, AlarmOutChannelStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AlarmOutDelay", m_record.AlarmOutDelay);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketTimeSchedule>("AlarmOutChannelTime", m_record.AlarmOutChannelTime);
  }
};

}  // namespace CmdPacket
