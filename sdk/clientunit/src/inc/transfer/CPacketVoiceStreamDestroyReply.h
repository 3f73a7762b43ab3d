/*
 * Carries the device's verdict on closing a voice session; the packet is built with its failure
 * value in place, and only a filled-in 0 turns it into an acceptance.
 */
#pragma once

// The answer to a voice session's destroy (0 accepted).
// Element "VoiceStreamDestroyReply", command id 155.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamDestroyReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamDestroyReply;

  CPacketVoiceStreamDestroyReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamDestroyReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    // Called from the derived class so that *this has the concrete packet type; the same call made
    // in the base would see only an IPacketBase, without the verdict.
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketVoiceStreamDestroyReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
