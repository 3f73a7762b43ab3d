#pragma once

// Locks (operation 1) or unlocks (0) a record file of the device against overwriting.
// Element "RemoteFileLock", command id 94.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteFileLock : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteFileLock;

  CPacketRemoteFileLock() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteFileLock";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 264;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  char m_acFileName[256] = {};
  uint32_t m_dwOperationCode = 0;
};

}  // namespace NWRemoteCommand
