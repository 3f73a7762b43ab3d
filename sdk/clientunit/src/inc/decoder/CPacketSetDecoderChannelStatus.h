/*
 * A flat request of two plain words, with no nested packet, whose id and caption are fixed by the
 * class.
 */
#pragma once

// Switches a decoder channel's tour on or off (command id 215).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderChannelStatus : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderChannelStatus;

  CPacketSetDecoderChannelStatus() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderChannelStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDecoderChannel = 0;
  // Not range-checked here, and it starts at 0, so the sender must set both words before the
  // request means anything definite.
  uint32_t m_dwDecoderChannelStatus = 0;
};

}  // namespace NWRemoteCommand
