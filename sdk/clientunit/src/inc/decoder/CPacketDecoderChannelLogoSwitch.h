/*
 * Carries a channel number and an operation code as a command of its own, with the id given to the
 * base class at construction.
 */
#pragma once

// Switches the logo of a decoder channel (command id 247).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelLogoSwitch : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDecoderChannelLogoSwitch;

  CPacketDecoderChannelLogoSwitch() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderChannelLogoSwitch";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Both fields start at 0, so a packet sent without setting them names channel 0 with operation
  // code 0.
  uint32_t m_dwChannel = 0;
  uint32_t m_dwOperationCode = 0;
};

}  // namespace NWRemoteCommand
