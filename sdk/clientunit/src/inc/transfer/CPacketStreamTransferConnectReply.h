#pragma once

// The answer to a stream transfer's connect: the verdict (0 accepted) and the media session
// identifier.
// Element "StreamTransferConnectReply", command id 206.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketStreamTransferConnectReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandStreamTransferConnectReply;

  CPacketStreamTransferConnectReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "StreamTransferConnectReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
  uint32_t m_dwMediaSessionID = 0;
};

using CPacketStreamTransferConnectReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
