#pragma once

// The Vedo platform access block "Vedo" (main command 135/136): four children and no attributes
// of its own; valid when at least one child was found. The XML lists the NAT state, the voice
// parameters, the management host and the identifier; the record holds the host first.

#include "CPacketCMSStorage.h"
#include "CPacketDeviceID.h"
#include "CPacketNATStatus.h"
#include "CPacketVoiceParam.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVedo : public TCfgElement<CPacketVedo, VedoStruct> {
 public:
  static constexpr const char* kElementName = "Vedo";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketNATStatus>(m_record.NATStatus)
        .Element<CPacketVoiceParam>(m_record.VoiceParam)
        .Element<CPacketCMSStorage>(m_record.CMSStorage)
        .Element<CPacketDeviceID>(m_record.DeviceID);
  }
};

}  // namespace CmdPacket
