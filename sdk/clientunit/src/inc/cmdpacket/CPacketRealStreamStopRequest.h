#pragma once

// Stops the delivery of a live stream; the media connection stays (element "RealStreamStopRequest", command id 140; attributes "MediaSession").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamStopRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamStopRequest;

  CPacketRealStreamStopRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamStopRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
};

using CPacketRealStreamStopRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
