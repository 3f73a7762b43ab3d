/*
 * Holds the channel and alarm type of one command as a packet whose constructor hands its command
 * id to the base class, so generic code can write, name, size and copy it through IPacketBase.
 */
#pragma once

// Clears an alarm of a channel.
// Element "RemoteAlarmClear", command id 102.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteAlarmClear : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteAlarmClear;

  CPacketRemoteAlarmClear() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteAlarmClear";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    // Two 4-byte fields give 8; the literal does not follow the members, so adding a field means
    // changing it too.
    dwSize = 8;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwAlarmType = 0;
};

}  // namespace NWRemoteCommand
