#pragma once

// The answer to a remote picture: the verdict "CmdReply" (0 done), the picture file's size and
// name on the device and its creation time text.
// Element "RemoteImageCaptureReply", command id 93.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteImageCaptureReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteImageCaptureReply;
  // The verdict of an answer that lacks it: refused, never "done".
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFF;

  CPacketRemoteImageCaptureReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteImageCaptureReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 287;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  // The device's verdict: 0 done, anything else refused.
  uint32_t Verdict() const { return m_dwCmdReply; }

  uint32_t m_dwCmdReply = kNoVerdict;
  uint32_t m_dwFileSize = 0;
  char m_acFileName[256] = {};
  char m_acCreateTime[15] = {};
};

using CPacketRemoteImageCaptureReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
