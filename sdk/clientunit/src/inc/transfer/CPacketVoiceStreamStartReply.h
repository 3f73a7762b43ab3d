/*
 * Reports whether the device started a session's audio, through one result field that reads as a
 * failure from construction until a real answer replaces it.
 */
#pragma once

// The answer to a voice session's start (0 accepted).
// Element "VoiceStreamStartReply", command id 151.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamStartReply : public NWCommunicationEngine::IPacketBase {
 public:
  // A compile-time constant, so it can be used without an object and is already valid when the
  // constructor passes it to the base, before the packet's own fields are initialized.
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamStartReply;

  CPacketVoiceStreamStartReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamStartReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwResult = 0xFFFFFFFFu;
};

using CPacketVoiceStreamStartReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
