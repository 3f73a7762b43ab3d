#pragma once

// Ends a download on the device, named by its media session identifier.
// Element "FileDownloadRelease", command id 59.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileDownload {

class CPacketFileDownloadRelease : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileDownloadRelease;

  CPacketFileDownloadRelease() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileDownloadRelease";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaFlag = 0;
};

}  // namespace NWFileDownload
