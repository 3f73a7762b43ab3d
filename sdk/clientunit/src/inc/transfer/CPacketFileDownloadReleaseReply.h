/*
 * Carries the device's verdict on ending a download as a packet with a fixed command id and
 * caption; the reply is paired with the null process type.
 */
#pragma once

// The answer to a download's release (0 accepted).
// Element "FileDownloadReleaseReply", command id 60.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileDownload {

class CPacketFileDownloadReleaseReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileDownloadReleaseReply;

  CPacketFileDownloadReleaseReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileDownloadReleaseReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0xFFFFFFFF rather than 0, because 0 means accepted: an object that was never filled
  // in must not read as a success.
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketFileDownloadReleaseReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileDownload
