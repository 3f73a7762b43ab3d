/*
 * Has no fields, as one request covers all channels; CPacketGetDecoderLoopStatusReply returns a
 * count and the switch values.
 */
#pragma once

// Asks for the tour switches of all decoder channels (command id 217).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderLoopStatus : public NWCommunicationEngine::IPacketBase {
 public:
  // Readable without an object, so an incoming id can be compared with it before a packet is
  // built.
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderLoopStatus;

  CPacketGetDecoderLoopStatus() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderLoopStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace NWRemoteCommand
