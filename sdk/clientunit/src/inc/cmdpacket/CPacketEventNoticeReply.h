#pragma once

// The answer to an event notice (element "EventNoticeReply", command id 73); the library
// never sends it.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWEventNotice {

class CPacketEventNoticeReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandEventNoticeReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketEventNoticeReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "EventNoticeReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoReply;
};

using CPacketEventNoticeReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWEventNotice
