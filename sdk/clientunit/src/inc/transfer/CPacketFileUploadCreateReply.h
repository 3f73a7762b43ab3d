#pragma once

// The answer to a file upload's create: the verdict (0 accepted) and the media session identifier.
// Element "FileUploadCreateReply", command id 52.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileUpload {

class CPacketFileUploadCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileUploadCreateReply;

  CPacketFileUploadCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileUploadCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
  uint32_t m_dwMediaFlag = 0;
};

using CPacketFileUploadCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileUpload
