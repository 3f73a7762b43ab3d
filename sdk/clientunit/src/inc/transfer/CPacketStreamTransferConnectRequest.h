#pragma once

// Asks the device to take the caller's own media on a channel (element
// "StreamTransferConnectRequest", command id 205): the channel and the stream's description.

#include <cstdint>

#include "CPacketStreamTransferPara.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketStreamTransferConnectRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandStreamTransferConnectRequest;

  CPacketStreamTransferConnectRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "StreamTransferConnectRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  int32_t m_nChannel = 0;
  NWRemoteCommand::CPacketStreamTransferPara m_cStreamTransferPara;
};

}  // namespace StreamPacket
