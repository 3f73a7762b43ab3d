#pragma once

// Asks how much recorded data the channels of the mask hold in a disk group type between two
// times, for one stream type.
// Element "RemoteGetDataSize", command id 114.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteGetDataSize : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteGetDataSize;

  CPacketRemoteGetDataSize() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteGetDataSize";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 54;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannelBits = 0;
  uint32_t m_dwDiskGroupType = 0;
  uint32_t m_dwStreamType = 0;
  uint32_t m_dwUserData = 0;
  char m_acStartTime[15] = {};
  char m_acEndTime[15] = {};
};

}  // namespace NWRemoteCommand
