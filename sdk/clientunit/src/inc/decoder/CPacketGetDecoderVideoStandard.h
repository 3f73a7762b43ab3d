/*
 * Carries the channel number of the request; CPacketGetDecoderVideoStandardReply returns the
 * standard under the next command id.
 */
#pragma once

// Asks for the video standard of a decoder channel (command id 235).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderVideoStandard : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderVideoStandard;

  CPacketGetDecoderVideoStandard() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderVideoStandard";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Defaults to 0, so a request sent without setting it asks about channel 0.
  uint32_t m_dwChannel = 0;
};

}  // namespace NWRemoteCommand
