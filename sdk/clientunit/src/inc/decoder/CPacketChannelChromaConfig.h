#pragma once

// The colour block of a decoder channel: seven words, copied whole. "Brightness", "Contrast" and
// "Saturation" are its first three words and "Hue" its fourth; the other three are only held.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketChannelChromaConfig : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketChannelChromaConfig() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "ChannelChromaConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_adwChroma[7] = {};
};

}  // namespace NWRemoteCommand
