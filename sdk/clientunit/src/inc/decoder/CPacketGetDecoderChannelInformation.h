/*
 * Carries the channel number of the request; CPacketGetDecoderChannelInformationReply, with the
 * next id, brings back the verdict and the details.
 */
#pragma once

// Asks what a decoder channel does (command id 223).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelInformation : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandGetDecoderChannelInformation;

  CPacketGetDecoderChannelInformation() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  // Hands out a pointer to a string literal, which lives as long as the program and must not be
  // freed.
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
};

}  // namespace NWRemoteCommand
