/*
 * Carries the channel number of the request; the answer comes as
 * CPacketGetDecoderChannelConfigReply, whose id is one higher.
 */
#pragma once

// Asks for the scaling and colour of a decoder channel (command id 231).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderChannelConfig;

  CPacketGetDecoderChannelConfig() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Defaults to 0, which is also a value a caller may mean, so a forgotten assignment asks about
  // channel 0.
  uint32_t m_dwChannel = 0;
};

}  // namespace NWRemoteCommand
