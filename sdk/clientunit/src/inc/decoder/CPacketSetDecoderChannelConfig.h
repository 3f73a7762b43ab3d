/*
 * A request that pairs a channel number with an embedded configuration block; its command id is
 * handed to the base at construction, and its caption names the element.
 */
#pragma once

// Sets the scaling and colour of a decoder channel (command id 229).

#include <cstdint>

#include "CPacketDecoderChannelConfig.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderChannelConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderChannelConfig;

  CPacketSetDecoderChannelConfig() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderChannelConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0, so a request whose channel was left unset looks the same as one for channel 0.
  uint32_t m_dwChannel = 0;
  CPacketDecoderChannelConfig m_cDecoderChannelConfig;
};

}  // namespace NWRemoteCommand
