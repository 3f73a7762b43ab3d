/*
 * Carries one channel number and is answered by CPacketGetDecoderChannelStatusReply with a single
 * value; CPacketGetDecoderLoopStatus asks the same for all channels.
 */
#pragma once

// Asks whether a decoder channel's tour is switched on (command id 213).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelStatus : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderChannelStatus;

  CPacketGetDecoderChannelStatus() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0, so set it before sending unless channel 0 is meant.
  uint32_t m_dwDecoderChannel = 0;
};

}  // namespace NWRemoteCommand
