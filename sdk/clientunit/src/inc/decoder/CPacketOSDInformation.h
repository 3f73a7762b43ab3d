#pragma once

// The on-screen text of a forwarded stream; 12 further bytes of the block are held, never sent.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketOSDInformation : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketOSDInformation() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "OSDInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwEnable = 0;
  char m_szOSDText[64] = {};
  uint8_t m_abyReserve[12] = {};
};

}  // namespace NWRemoteCommand
