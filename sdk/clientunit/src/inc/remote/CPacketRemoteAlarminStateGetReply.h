#pragma once

// The alarm input states: the verdict "CmdReply" (0 done), the number of inputs and one
// bit per input.
// Element "RemoteAlarminStateGetReply", command id 200.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteAlarminStateGetReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteAlarminStateGetReply;
  // The verdict of an answer that lacks it: refused, never "done".
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFF;

  CPacketRemoteAlarminStateGetReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteAlarminStateGetReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 12;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  // The device's verdict: 0 done, anything else refused.
  uint32_t Verdict() const { return m_dwCmdReply; }

  uint32_t m_dwCmdReply = kNoVerdict;
  uint32_t m_dwChanNum = 0;
  uint32_t m_dwStateBits = 0;
};

using CPacketRemoteAlarminStateGetReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
