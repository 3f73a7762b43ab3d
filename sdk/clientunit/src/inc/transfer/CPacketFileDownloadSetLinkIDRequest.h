/*
 * Names a download's media session and the link id it is to use from now on, as one packet for the
 * command connection.
 */
#pragma once

// Gives a download's media session another link id.
// Element "FileDownloadSetLinkIDRequest", command id 181.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileDownload {

class CPacketFileDownloadSetLinkIDRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandFileDownloadSetLinkIDRequest;

  CPacketFileDownloadSetLinkIDRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileDownloadSetLinkIDRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Selects the transfer and is not itself replaced: after the change the device still names the
  // download by this identifier, and only the link id differs.
  uint32_t m_dwMediaSession = 0;
  uint32_t m_dwLinkID = 0;
};

}  // namespace NWFileDownload
