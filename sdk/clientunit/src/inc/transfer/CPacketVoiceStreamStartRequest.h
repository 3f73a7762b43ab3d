/*
 * Asks for the audio of one existing voice session to begin; the session is the only parameter,
 * since channel and modes were already given in the create request.
 */
#pragma once

// Starts the audio of a voice session.
// Element "VoiceStreamStartRequest", command id 150.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamStartRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamStartRequest;

  CPacketVoiceStreamStartRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamStartRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Stays 0 until the caller sets it; the create reply delivers a session's identifier in its
  // m_dwMediaFlag.
  uint32_t m_dwMediaSession = 0;
};

}  // namespace StreamPacket
