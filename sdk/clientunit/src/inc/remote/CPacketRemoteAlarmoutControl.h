/*
 * Pairs an alarm output's channel with the wanted switch value in a packet that is written, named,
 * sized and copied through the IPacketBase overrides.
 */
#pragma once

// Switches an alarm output on or off.
// Element "RemoteAlarmoutControl", command id 98.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteAlarmoutControl : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteAlarmoutControl;

  CPacketRemoteAlarmoutControl() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteAlarmoutControl";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 8;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    // Passes *this as the concrete class, not as IPacketBase, so the helper can see both fields
    // declared below.
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  // Starts at 0, like the channel, so set both before the packet is serialized.
  uint32_t m_dwSwitch = 0;
};

}  // namespace NWRemoteCommand
