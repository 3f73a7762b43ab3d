/*
 * A request that addresses one channel and leaves what to do with its play to the embedded
 * parameter packet.
 */
#pragma once

// Controls the play of a decoder channel (command id 239).

#include <cstdint>

#include "CPacketDecoderSetPlayStatusParameter.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderChannelPlayStatus : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderChannelPlayStatus;

  CPacketSetDecoderChannelPlayStatus() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    // A string literal with static storage: the pointer stays valid after the packet is gone, and
    // the caller must not free or write to it.
    pszCaption = "SetDecoderChannelPlayStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  CPacketDecoderSetPlayStatusParameter m_cDecoderSetPlayStatusParameter;
};

}  // namespace NWRemoteCommand
