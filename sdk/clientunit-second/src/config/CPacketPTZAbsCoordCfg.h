#pragma once

// The absolute PTZ position and lens data "PTZAbsCfg": eight values, valid when all were read.

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPTZAbsCoordCfg : public TCfgElement<CPacketPTZAbsCoordCfg, PTZAbsCoordCfgStruct> {
 public:
  static constexpr const char* kElementName = "PTZAbsCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Pan", m_record.Pan)
        .Bind("Tilt", m_record.Tilt)
        .Bind("Zoom", m_record.Zoom)
        .Bind("SensorWidth", m_record.SensorWidth)
        .Bind("SensorHeight", m_record.SensorHeight)
        .Bind("SensorMinF", m_record.SensorMinF)
        .Bind("SensorMaxF", m_record.SensorMaxF)
        .Bind("CompassOffset", m_record.CompassOffset);
  }
};

}  // namespace CmdPacket
