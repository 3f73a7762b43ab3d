#pragma once

// One channel's supplementary functions (named by its array entry).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzReplenishContent_1
    : public TCfgElement<CPacketPtzReplenishContent_1, PtzReplenishContentStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("LowPowerConsumption", m_record.LowPowerConsumption)
        .Bind("ScreenWiper", m_record.ScreenWiper)
        .Bind("NightVision", m_record.NightVision)
        .Bind("Demist", m_record.Demist);
  }
};

}  // namespace CmdPacket
