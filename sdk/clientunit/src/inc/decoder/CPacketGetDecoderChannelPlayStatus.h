/*
 * Has no fields, since the request covers every channel at once;
 * CPacketGetDecoderChannelPlayStatusReply answers with the next id.
 */
#pragma once

// Asks for the play states of all decoder channels (command id 241).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelPlayStatus : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderChannelPlayStatus;

  // The command id is all that sets this request apart, as there is no channel to choose.
  CPacketGetDecoderChannelPlayStatus() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelPlayStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace NWRemoteCommand
