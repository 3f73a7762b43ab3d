/*
 * Has no fields; CPacketGetDecoderStatusReply answers with a verdict and a nested
 * CPacketDecoderChannelStatus.
 */
#pragma once

// Asks for the states of all decoder channels (command id 237).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

// Not to be confused with CPacketGetDecoderChannelStatus, which asks about the tour switch of one
// channel.
class CPacketGetDecoderStatus : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderStatus;

  CPacketGetDecoderStatus() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace NWRemoteCommand
