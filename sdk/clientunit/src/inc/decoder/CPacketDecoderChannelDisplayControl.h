/*
 * Pairs a channel number with a nested display status held by value, so a copy shares nothing with
 * its source.
 */
#pragma once

// Controls one window of a decoder display (command id 249).

#include <cstdint>

#include "CPacketDecoderDisplayStatus.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelDisplayControl : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandDecoderChannelDisplayControl;

  // Hands the base its own command id, unlike the configuration packets built with 0.
  CPacketDecoderChannelDisplayControl() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderChannelDisplayControl";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0, which cannot be told from a channel deliberately set to 0.
  uint32_t m_dwDisplayChannel = 0;
  CPacketDecoderDisplayStatus m_cDecoderDisplayStatus;
};

}  // namespace NWRemoteCommand
