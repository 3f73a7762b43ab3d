/*
 * Holds the device's one-word answer to ending a file upload, wrapped as a copyable packet that is
 * identified by its command id.
 */
#pragma once

// The answer to a file upload's release.
// Element "FileUploadReleaseReply", command id 55.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileUpload {

class CPacketFileUploadReleaseReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileUploadReleaseReply;

  CPacketFileUploadReleaseReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileUploadReleaseReply";
    return 0;
  }
  // Overridden here because only in this class does *this have the concrete type, which is what
  // lets m_dwCmdReply take part in the copy.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketFileUploadReleaseReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileUpload
