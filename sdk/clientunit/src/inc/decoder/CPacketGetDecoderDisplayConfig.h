/*
 * Carries the number of the display to ask about; CPacketGetDecoderDisplayConfigReply returns the
 * layout under the next command id.
 */
#pragma once

// Asks for the layout of a decoder display (command id 227).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderDisplayConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderDisplayConfig;

  CPacketGetDecoderDisplayConfig() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderDisplayConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // This counts displays, not decoder channels, and a packet left unset asks about display 0.
  uint32_t m_dwDisplay = 0;
};

}  // namespace NWRemoteCommand
