#pragma once

// The picture-capture policy on alarm: how many pictures, and the interval in the device's unit.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAlarmCapturePic : public TCfgElement<CPacketAlarmCapturePic, AlarmCapturePicStruct> {
 public:
  static constexpr const char* kElementName = "AlarmCapturePic";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("CapPicCount", m_record.CapPicCount)
        .Bind("CapPicIntervalTime", m_record.CapPicIntervalTime);
  }
};

}  // namespace CmdPacket
