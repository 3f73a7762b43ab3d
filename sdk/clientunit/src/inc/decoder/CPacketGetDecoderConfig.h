/*
 * Has no fields, because the configuration belongs to the decoder as a whole;
 * CPacketGetDecoderConfigReply returns it with a verdict.
 */
#pragma once

// Asks for the decoding configuration (command id 221).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderConfig;

  CPacketGetDecoderConfig() : IPacketBase(kCommandID) {}

  // Still overridden although this class adds no data members of its own.
  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace NWRemoteCommand
