#pragma once

// Asks for the states of the alarm inputs; "Reserved" is always 0.
// Element "RemoteAlarminStateGet", command id 199.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteAlarminStateGet : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteAlarminStateGet;

  CPacketRemoteAlarminStateGet() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteAlarminStateGet";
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
