#pragma once

// Opens a talk-back session on a channel of the device, with the transfer and voice modes.
// Element "VoiceStreamCreateRequest", command id 148.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamCreateRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamCreateRequest;

  CPacketVoiceStreamCreateRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamCreateRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwTransferMode = 0;
  uint32_t m_dwVoiceMode = 0;
};

}  // namespace StreamPacket
