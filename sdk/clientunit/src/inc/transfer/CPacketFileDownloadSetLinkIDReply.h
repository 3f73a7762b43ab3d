/*
 * Brings back the result of moving a download to another link id, in a packet whose id is fixed at
 * construction and whose single field holds the verdict.
 */
#pragma once

// The answer to a download's link id change (0 accepted).
// Element "FileDownloadSetLinkIDReply", command id 182.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileDownload {

class CPacketFileDownloadSetLinkIDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileDownloadSetLinkIDReply;

  CPacketFileDownloadSetLinkIDReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileDownloadSetLinkIDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Preset to a nonzero value so that a missing answer counts as a refusal; a test for 0 succeeds
  // only after something has stored 0 here.
  uint32_t m_dwResult = 0xFFFFFFFFu;
};

using CPacketFileDownloadSetLinkIDReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileDownload
