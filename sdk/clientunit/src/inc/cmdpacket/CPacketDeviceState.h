#pragma once

// The device state block "DeviceState" (main command 129/130, whole block only): 16 channel
// states and the VGA bit rates; valid when at least one child was found.

#include "CPacketChannelState.h"
#include "CPacketVGABitrateCfg.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeviceState : public TCfgElement<CPacketDeviceState, DeviceStateStruct> {
 public:
  static constexpr const char* kElementName = "DeviceState";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketChannelState>("ChannelStateArray", m_record.ChannelState)
        .Element<CPacketVGABitrateCfg>(m_record.VGABitrateCfg);
  }
};

}  // namespace CmdPacket
