#pragma once

// One channel's temperature devices (named by its array entry): device k in slot k of the array
// "TemperatureDevice" of 16; valid when the device sent the array's element.

#include "CPacketPtzTemperatureDevice.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzElcTemperature
    : public TCfgElement<CPacketPtzElcTemperature, PtzElcTemperatureStruct> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPtzTemperatureDevice>("TemperatureDevice", m_record.TemperatureDevice);
  }
};

}  // namespace CmdPacket
