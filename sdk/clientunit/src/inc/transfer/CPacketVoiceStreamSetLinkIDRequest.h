/*
 * Pairs a voice session with the link id it is to use from now on; both travel in one packet, and
 * the verdict comes back in the separate set-link-id reply.
 */
#pragma once

// Gives a voice session's media session another link id.
// Element "VoiceStreamSetLinkIDRequest", command id 146.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamSetLinkIDRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamSetLinkIDRequest;

  CPacketVoiceStreamSetLinkIDRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    // A string literal lives as long as the program, so the caller may keep the pointer after the
    // packet is gone and must not free it.
    pszCaption = "VoiceStreamSetLinkIDRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
  uint32_t m_dwLinkID = 0;
};

}  // namespace StreamPacket
