/*
 * A request that names one display and carries its layout as a nested packet, so the layout's
 * fields are kept in that type and not here.
 */
#pragma once

// Sets the layout of a decoder display (command id 225).

#include <cstdint>

#include "CPacketDecoderDisplayConfig.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderDisplayConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderDisplayConfig;

  CPacketSetDecoderDisplayConfig() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderDisplayConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Selects the display, not a decoder channel; left unset it is 0, the same as display 0.
  uint32_t m_dwDisplay = 0;
  CPacketDecoderDisplayConfig m_cDecoderDisplayConfig;
};

}  // namespace NWRemoteCommand
