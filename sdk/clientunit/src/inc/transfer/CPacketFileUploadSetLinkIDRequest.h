/*
 * Tells the device which file upload gets a new link id, pairing the session's identifier with
 * that id in one packet.
 */
#pragma once

// Gives a file upload's media session another link id.
// Element "FileUploadSetLinkIDRequest", command id 179.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileUpload {

class CPacketFileUploadSetLinkIDRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileUploadSetLinkIDRequest;

  CPacketFileUploadSetLinkIDRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileUploadSetLinkIDRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Both fields start at 0 and the constructor takes no values, so the sender has to set them
  // before the packet is serialized.
  uint32_t m_dwMediaSession = 0;
  uint32_t m_dwLinkID = 0;
};

}  // namespace NWFileUpload
