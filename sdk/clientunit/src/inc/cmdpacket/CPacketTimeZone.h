#pragma once

// The time zone, in the device's code.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketTimeZone : public TCfgElement<CPacketTimeZone, TimeZoneStruct> {
 public:
  static constexpr const char* kElementName = "TimeZone";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("TimeZone", m_record.TimeZone);
  }
};

}  // namespace CmdPacket
