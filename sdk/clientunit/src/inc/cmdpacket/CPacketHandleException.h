#pragma once

// Alarm linkage: what an alarm triggers. "HandleType" and the four masks (record, snapshot and
// alarm-output channels, monitors) are carried unchanged; they read 0xFFFFFFFF and -1 when the
// device did not send them. The two lists of 16 PTZ actions and preset indexes are decoded whether
// or not the masks were, and sent only with them.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketHandleException : public TCfgElement<CPacketHandleException, HandleExceptionStruct> {
 public:
  static constexpr const char* kElementName = "HandleException";

  void SetDefaults() {
    m_record.HandleType = 0xFFFFFFFF;
    m_record.RecordChannelMask = -1;
    m_record.SnapshotChannelMask = -1;
    m_record.AlarmOutChannelMask = -1;
    m_record.MonitorMask = -1;
  }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("HandleType", m_record.HandleType)
        .Bind("RecordChannelMask", m_record.RecordChannelMask)
        .Bind("SnapshotChannelMask", m_record.SnapshotChannelMask)
        .Bind("AlarmOutChannelMask", m_record.AlarmOutChannelMask)
        .Bind("MonitorMask", m_record.MonitorMask);
  }

  void BindChildren(CCfgChildList& children) {
    children.Numbers("PtzAction", m_record.PtzAction).Numbers("PtzIndex", m_record.PtzIndex);
  }
};

}  // namespace CmdPacket
