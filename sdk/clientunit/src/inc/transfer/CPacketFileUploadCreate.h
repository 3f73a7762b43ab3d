#pragma once

// Announces a file upload: the remote file name, the file's size in bytes, its use and a version
// text that is always empty.
// Element "FileUploadCreate", command id 51.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileUpload {

class CPacketFileUploadCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileUploadCreate;

  CPacketFileUploadCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileUploadCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  char m_acFileName[256] = {};
  uint32_t m_dwFileSize = 0;
  uint32_t m_dwFileUse = 0;
  char m_acVersion[64] = {};
};

}  // namespace NWFileUpload
