#pragma once

// Asks for the states of the alarm outputs; "Reserved" is always 0.
// Element "RemoteAlarmoutStateGet", command id 100.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteAlarmoutStateGet : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteAlarmoutStateGet;

  CPacketRemoteAlarmoutStateGet() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteAlarmoutStateGet";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 4;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwReserved = 0;
};

}  // namespace NWRemoteCommand
