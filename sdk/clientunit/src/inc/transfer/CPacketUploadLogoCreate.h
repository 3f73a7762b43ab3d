#pragma once

// Announces a logo picture for a decoder channel (element "UploadLogoCreate", command id 243): the
// channel and the picture's description; the picture's bytes follow on a media connection.

#include <cstdint>

#include "CPacketUploadLogoParameter.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketUploadLogoCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandUploadLogoCreate;

  CPacketUploadLogoCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UploadLogoCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  CPacketUploadLogoParameter m_cParameter;
};

}  // namespace NWRemoteCommand
