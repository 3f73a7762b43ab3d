#pragma once

// The answer to a colour reset: the verdict "CmdReply" (0 done).
// Element "SetImageChromaDefaultReply", command id 192.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteSetImageChromaDefaultReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetImageChromaDefaultReply;
  // The verdict of an answer that lacks it: refused, never "done".
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFF;

  CPacketRemoteSetImageChromaDefaultReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetImageChromaDefaultReply";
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

using CPacketRemoteSetImageChromaDefaultReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
