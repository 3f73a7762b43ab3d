#pragma once

// A stream source reached through a media server: address, port, account, transfer mode and the
// server's channel text. The last 12 bytes of the block are held and copied, never sent.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketMediaServerInformation : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketMediaServerInformation() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "MediaServerInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwEnable = 0;
  uint32_t m_dwServerPort = 0;
  uint32_t m_dwRTPStreamTransferValue = 0;
  char m_szServerIP[256] = {};
  char m_szUName[32] = {};
  char m_szUPass[32] = {};
  char m_szChannel[128] = {};
  uint8_t m_abyReserve[12] = {};
};

}  // namespace NWRemoteCommand
