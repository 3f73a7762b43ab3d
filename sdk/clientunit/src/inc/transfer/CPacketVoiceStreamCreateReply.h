#pragma once

// The answer to a voice session's create: the verdict (0 accepted) and the media session
// identifier.
// Element "VoiceStreamCreateReply", command id 149.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamCreateReply;

  CPacketVoiceStreamCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
  uint32_t m_dwMediaFlag = 0;
};

using CPacketVoiceStreamCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
