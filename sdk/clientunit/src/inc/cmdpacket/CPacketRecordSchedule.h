#pragma once

// The record schedule block "RecordSchedule" (main command 109/110): 16 weekly schedules, the
// control states and the streams; valid when at least one child was found.

#include "CPacketRecordCtlState.h"
#include "CPacketRecordStream.h"
#include "CPacketTimeSchedule.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketRecordSchedule : public TCfgElement<CPacketRecordSchedule, RecordScheduleStruct> {
 public:
  static constexpr const char* kElementName = "RecordSchedule";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketTimeSchedule>("RecordTime", m_record.RecordTime)
        .Element<CPacketRecordCtlState>(m_record.RecordCtlState)
        .Element<CPacketRecordStream>(m_record.RecordStream);
  }
};

}  // namespace CmdPacket
