/*
 * Wraps a single standard value as a named block, which CPacketGetDecoderVideoStandardReply holds
 * beside its verdict.
 */
#pragma once

// The video standard of a decoder channel's output.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketDecoderVideoStandardConfig : public NWCommunicationEngine::IPacketBase {
 public:
  // With id 0 the block is not a command by itself; the enclosing reply brings the id.
  CPacketDecoderVideoStandardConfig() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderVideoStandardConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwVideoStandard = 0;
};

}  // namespace NWRemoteCommand
