#pragma once

// The answer to a download's create: the verdict (0 accepted) and the media session identifier.
// Element "FileDownloadCreateReply", command id 57.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileDownload {

class CPacketFileDownloadCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileDownloadCreateReply;

  CPacketFileDownloadCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileDownloadCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
  uint32_t m_dwMediaFlag = 0;
};

using CPacketFileDownloadCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileDownload
