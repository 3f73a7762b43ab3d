/*
 * Conveys the device's verdict on ending a stream transfer; the packet adds one result word to the
 * base class and has the null process type as its partner.
 */
#pragma once

// The answer to a stream transfer's disconnect (0 accepted).
// Element "StreamTransferDisconnectReply", command id 208.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketStreamTransferDisconnectReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandStreamTransferDisconnectReply;

  CPacketStreamTransferDisconnectReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "StreamTransferDisconnectReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Unsigned, so the preset reads as 4294967295 and not as -1: compare with 0 to detect
  // acceptance, since a test for a negative value never holds.
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketStreamTransferDisconnectReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
