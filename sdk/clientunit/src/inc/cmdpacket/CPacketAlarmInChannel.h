#pragma once

// One alarm input (named by its array entry): its type, the linkage and the arming schedule
// "AlarmInChannelTime", both decoded whether or not the type was.

#include "CPacketHandleException.h"
#include "CPacketTimeSchedule.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmInChannel : public TCfgElement<CPacketAlarmInChannel, AlarmInChannelStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AlarmInType", m_record.AlarmInType);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketHandleException>(m_record.HandleException)
        .Element<CPacketTimeSchedule>("AlarmInChannelTime", m_record.AlarmInChannelTime);
  }
};

}  // namespace CmdPacket
