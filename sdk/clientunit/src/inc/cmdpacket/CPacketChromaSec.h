#pragma once

// The colour settings of one time segment (named by its array entry).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketChromaSec : public TCfgElement<CPacketChromaSec, ChromaSecStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("TimeSegEnable", m_record.TimeSegEnable)
        .Bind("StartTime", m_record.StartTime)
        .Bind("StopTime", m_record.StopTime)
        .Bind("Brightness", m_record.Brightness)
        .Bind("Contrast", m_record.Contrast)
        .Bind("Saturation", m_record.Saturation)
        .Bind("Hue", m_record.Hue);
  }
};

}  // namespace CmdPacket
