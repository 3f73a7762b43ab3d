/*
 * Carries the decoder channel whose tour is wanted, under a command id that the constructor hands
 * to the base class.
 */
#pragma once

// Asks for the source tour of a decoder channel (command id 209).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelLoopConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderChannelLoopConfig;

  CPacketGetDecoderChannelLoopConfig() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelLoopConfig";
    return 0;
  }
  // Copies through the class's own assignment, so a field added here must be assignable to be
  // carried over to the other packet.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDecoderChannel = 0;
};

}  // namespace NWRemoteCommand
