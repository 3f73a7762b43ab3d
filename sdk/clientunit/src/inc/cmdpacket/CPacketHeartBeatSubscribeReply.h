#pragma once

// The answer to a heartbeat subscription (element "HeartBeatSubscribeReply", command id 75).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHeartBeat {

class CPacketHeartBeatSubscribeReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHeartBeatSubscribeReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketHeartBeatSubscribeReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HeartBeatSubscribeReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoReply;
};

using CPacketHeartBeatSubscribeReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWHeartBeat
