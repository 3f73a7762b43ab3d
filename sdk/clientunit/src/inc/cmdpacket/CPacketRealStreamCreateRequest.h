#pragma once

// The live stream's create request: the channel, the transfer mode and the media type (element "RealStreamCreateRequest", command id 136; attributes "Channel", "Mode", "Type").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamCreateRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamCreateRequest;

  CPacketRealStreamCreateRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamCreateRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwMode = 0;
  uint32_t m_dwType = 0;
};

using CPacketRealStreamCreateRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
