/*
 * Ties the four settings of one temperature device to XML attributes of the same names;
 * CPacketPtzElcTemperature uses it for each entry of its "TemperatureDevice" array.
 */
#pragma once

// One temperature device (named by its array entry).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzTemperatureDevice
    : public TCfgElement<CPacketPtzTemperatureDevice, PtzTemperatureDeviceStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WorkMode", m_record.WorkMode)
        .Bind("ManualSwitch", m_record.ManualSwitch)
        .Bind("OpenThreshold", m_record.OpenThreshold)
        .Bind("CloseThreshold", m_record.CloseThreshold);
  }
};

}  // namespace CmdPacket
