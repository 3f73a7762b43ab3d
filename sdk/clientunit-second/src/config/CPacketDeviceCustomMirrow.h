#pragma once

// Mirrow's device function switches "DeviceCustom": the ten work modes and the codec resource
// distribution, without the "PTZ" and "Wizard" work modes; valid when at least one child was
// found.

#include "CPacketDeviceCustom.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeviceCustomMirrow
    : public TCfgElement<CPacketDeviceCustomMirrow, MirrowDeviceCustomStruct> {
 public:
  static constexpr const char* kElementName = "DeviceCustom";

  void BindChildren(CCfgChildList& children) { BindDeviceFunctionModes(children, m_record); }
};

}  // namespace CmdPacket
