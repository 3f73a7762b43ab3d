#pragma once

// The answer to a heartbeat cancellation (element "HeartBeatUnsubscribeReply", command id 77).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHeartBeat {

class CPacketHeartBeatUnsubscribeReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHeartBeatUnsubscribeReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketHeartBeatUnsubscribeReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HeartBeatUnsubscribeReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoReply;
};

using CPacketHeartBeatUnsubscribeReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWHeartBeat
