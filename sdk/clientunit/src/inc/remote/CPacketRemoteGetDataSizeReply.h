#pragma once

// The answer to both data-size queries: the size and the verdict "CmdReply" (0 done, 2 not
// finished yet: ask again).
// Element "RemoteGetDataSizeReply", command id 115.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteGetDataSizeReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteGetDataSizeReply;
  // The verdict of an answer that lacks it: refused, never "done".
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFF;

  CPacketRemoteGetDataSizeReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteGetDataSizeReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 8;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  // The device's verdict: 0 done, anything else refused.
  uint32_t Verdict() const { return m_dwCmdReply; }

  uint32_t m_dwDataSize = 0;
  uint32_t m_dwCmdReply = kNoVerdict;
};

using CPacketRemoteGetDataSizeReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
