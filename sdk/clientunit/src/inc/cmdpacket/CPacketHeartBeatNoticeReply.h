#pragma once

// The answer to a heartbeat (element "HeartBeatNoticeReply", command id 79): "CmdReply" and the
// live and playback media bytes received since the previous answer.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHeartBeat {

class CPacketHeartBeatNoticeReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHeartBeatNoticeReply;
  // The verdict of an answer that carries none: not "accepted".
  static constexpr uint32_t kNoReply = 32;

  CPacketHeartBeatNoticeReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HeartBeatNoticeReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoReply;
  uint32_t m_dwNetDataFlow = 0;
  uint32_t m_dwNetHistoryDataFlow = 0;
};

using CPacketHeartBeatNoticeReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWHeartBeat
