#pragma once

// The answer to the start request (0 accepted) (element "RealStreamStartReply", command id 139; attributes "Result").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamStartReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamStartReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketRealStreamStartReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamStartReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwResult = kNoReply;
};

using CPacketRealStreamStartReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
