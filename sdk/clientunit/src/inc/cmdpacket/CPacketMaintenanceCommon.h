#pragma once

// The maintenance schedule: on or off, mode, days of the week, then the time of day as a time
// element under its own name "SySTime", decoded whether or not the three values were.

#include "CPacketTime.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMaintenanceCommon
    : public TCfgElement<CPacketMaintenanceCommon, MaintenanceCommonStruct> {
 public:
  static constexpr const char* kElementName = "MaintenanceCommon";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("Mode", m_record.Mode)
        .Bind("WeekDayMask", m_record.WeekDayMask);
  }

  void BindChildren(CCfgChildList& children) { children.Element<CPacketTime>(m_record.Time); }
};

}  // namespace CmdPacket
