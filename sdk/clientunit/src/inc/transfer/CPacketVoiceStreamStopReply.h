/*
 * Reports whether the device stopped a session's audio; the session itself is closed by a separate
 * destroy exchange, which has its own reply.
 */
#pragma once

// The answer to a voice session's stop (0 accepted).
// Element "VoiceStreamStopReply", command id 153.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamStopReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamStopReply;

  CPacketVoiceStreamStopReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamStopReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Any value other than 0 is a refusal, and the initial 0xFFFFFFFF counts as one, so a caller
  // that tests for 0 treats an unfilled reply as failed.
  uint32_t m_dwResult = 0xFFFFFFFFu;
};

using CPacketVoiceStreamStopReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
