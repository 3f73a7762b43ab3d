/*
 * A request that joins a channel number to a nested video standard packet, which keeps the setting
 * itself apart from its address.
 */
#pragma once

// Sets the video standard of a decoder channel (command id 233).

#include <cstdint>

#include "CPacketDecoderVideoStandardConfig.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderVideoStandard : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderVideoStandard;

  CPacketSetDecoderVideoStandard() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderVideoStandard";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    // Passing *this with its own class type matters: through a base reference, the channel and the
    // nested packet would not be part of the assignment.
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  CPacketDecoderVideoStandardConfig m_cDecoderVideoStandardConfig;
};

}  // namespace NWRemoteCommand
