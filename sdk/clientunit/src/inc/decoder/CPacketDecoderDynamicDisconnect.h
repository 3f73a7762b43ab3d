/*
 * Names the channel and the stream type to stop, as a command whose id is fixed when the packet is
 * built.
 */
#pragma once

// Stops the stream a decoder channel pulls (command id 203).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketDecoderDynamicDisconnect : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDecoderDynamicDisconnect;

  // The base gets the same constant that callers can read without an object, so the two ids cannot
  // drift apart.
  CPacketDecoderDynamicDisconnect() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderDynamicDisconnect";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDecoderChannel = 0;
  uint32_t m_dwStreamType = 0;
};

}  // namespace NWRemoteCommand
