#pragma once

// Ends a stream transfer on the device, named by its media session identifier.
// Element "StreamTransferDisconnectRequest", command id 207.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketStreamTransferDisconnectRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandStreamTransferDisconnectRequest;

  CPacketStreamTransferDisconnectRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "StreamTransferDisconnectRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSessionID = 0;
};

}  // namespace StreamPacket
