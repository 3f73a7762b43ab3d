#pragma once

// The login of a decoder to its source device, in the layout of UserLoginPara: its last 16 bytes
// (reserved bytes and protocol type) are held and copied, never sent.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketUserLoginPara : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketUserLoginPara() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UserLoginPara";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCommandPort = 0;
  char m_szServerIP[256] = {};
  char m_szUName[32] = {};
  char m_szUPass[32] = {};
  uint8_t m_abyReserved[12] = {};
  uint32_t m_dwProtocolType = 0;
};

}  // namespace NWRemoteCommand
