#pragma once

// The device's identifier on the Vedo platform: element "DeviceID" with the attribute of the same
// name.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeviceID : public TCfgElement<CPacketDeviceID, DeviceIDStruct> {
 public:
  static constexpr const char* kElementName = "DeviceID";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DeviceID", m_record.DeviceID);
  }
};

}  // namespace CmdPacket
