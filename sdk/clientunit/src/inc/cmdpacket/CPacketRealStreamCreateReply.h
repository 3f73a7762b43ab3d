#pragma once

// The answer to the create request: the verdict (0 accepted) and the media session identifier that the media connection sends first (element "RealStreamCreateReply", command id 137; attributes "Result", "MediaSession").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamCreateReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketRealStreamCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwResult = kNoReply;
  uint32_t m_dwMediaSession = 0;
};

using CPacketRealStreamCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
