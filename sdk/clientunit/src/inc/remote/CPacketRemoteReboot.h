#pragma once

// The device control request: the operation code (1 reboot, 4 restore the factory settings,
// 5 send a test e-mail; the device interprets the others).
// Element "RemoteReboot", command id 104.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteReboot : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteReboot;

  CPacketRemoteReboot() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteReboot";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 4;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwOperationCode = 0;
};

}  // namespace NWRemoteCommand
