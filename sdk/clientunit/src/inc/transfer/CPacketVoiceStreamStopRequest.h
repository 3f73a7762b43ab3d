/*
 * Asks for the audio of one voice session to end, leaving the session to the destroy request; it
 * has the same single field as the start request.
 */
#pragma once

// Stops the audio of a voice session.
// Element "VoiceStreamStopRequest", command id 152.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamStopRequest : public NWCommunicationEngine::IPacketBase {
 public:
  // The command id is what sets this packet apart from the start request, whose data member is
  // identical, so the two constants must not be swapped.
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamStopRequest;

  CPacketVoiceStreamStopRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamStopRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
};

}  // namespace StreamPacket
