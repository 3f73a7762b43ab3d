#pragma once

// The device information block "DeviceInfo" (main command 123/124, whole block only):
// thirteen attributes, the channel counts first; the record holds them in another order.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeviceInfo : public TCfgElement<CPacketDeviceInfo, DeviceInfoStruct> {
 public:
  static constexpr const char* kElementName = "DeviceInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AlarmInChannels", m_record.AlarmInChannels)
        .Bind("AlarmOutChannels", m_record.AlarmOutChannels)
        .Bind("AudioInChannels", m_record.AudioInChannels)
        .Bind("SpotOutChannles", m_record.SpotOutChannles)
        .Bind("VGAChannels", m_record.VGAChannels)
        .Bind("VideoInChannels", m_record.VideoInChannels)
        .Bind("VoiceInChannels", m_record.VoiceInChannels)
        .Bind("BoardType", m_record.BoardType)
        .Bind("SerialNum", m_record.SerialNum)
        .Bind("DspVersion", m_record.DspVersion)
        .Bind("HardwareVersion", m_record.HardwareVersion)
        .Bind("SoftwareVersion", m_record.SoftwareVersion)
        .Bind("TypeName", m_record.TypeName);
  }
};

}  // namespace CmdPacket
