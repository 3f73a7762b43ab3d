#pragma once

// The live stream a decoder pulls from its source device; three further words of the block are
// held and copied, never sent.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketRealStreamPara : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketRealStreamPara() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamPara";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwMediaType = 0;
  uint32_t m_dwTransferMode = 0;
  uint32_t m_adwReserve[3] = {};
};

}  // namespace NWRemoteCommand
