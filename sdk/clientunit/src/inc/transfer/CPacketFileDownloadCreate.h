#pragma once

// Asks the device to prepare a file for download: its name on the device and its type.
// Element "FileDownloadCreate", command id 56.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileDownload {

class CPacketFileDownloadCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileDownloadCreate;

  CPacketFileDownloadCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileDownloadCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  char m_acFileName[256] = {};
  uint32_t m_dwFileType = 0;
};

}  // namespace NWFileDownload
