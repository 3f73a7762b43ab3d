#pragma once

// The answer to an alarm output switch: the verdict "CmdReply" (0 done).
// Element "RemoteAlarmoutControlReply", command id 99.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteAlarmoutControlReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteAlarmoutControlReply;
  // The verdict of an answer that lacks it: refused, never "done".
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFF;

  CPacketRemoteAlarmoutControlReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteAlarmoutControlReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 4;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  // The device's verdict: 0 done, anything else refused.
  uint32_t Verdict() const { return m_dwCmdReply; }

  uint32_t m_dwCmdReply = kNoVerdict;
};

using CPacketRemoteAlarmoutControlReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
