/*
 * Pairs a scale word with a nested colour packet held by value, so the one assignment in CopyTo
 * takes both, including the colour words that are only held.
 */
#pragma once

// The scaling and colour of a decoder channel.

#include <cstdint>

#include "CPacketChannelChromaConfig.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelConfig : public NWCommunicationEngine::IPacketBase {
 public:
  // Passes id 0, as the nested colour packet does.
  CPacketDecoderChannelConfig() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderChannelConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDecChanScaleStatus = 0;
  CPacketChannelChromaConfig m_cChannelChromaConfig;
};

}  // namespace NWRemoteCommand
