/*
 * A parameter block meant to sit inside other packets: plain selector words plus a nested text
 * packet that has its own enable word.
 */
#pragma once

// How a stream is forwarded: transfer mode, source, codecs, resolution and on-screen text.

#include <cstdint>

#include "CPacketOSDInformation.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketStreamTransferPara : public NWCommunicationEngine::IPacketBase {
 public:
  // Unlike the Set requests, which pass a command id of their own, this block passes 0 and
  // declares no kCommandID.
  CPacketStreamTransferPara() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "StreamTransferPara";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwTransferMode = 0;
  uint32_t m_dwStreamSourceValue = 0;
  uint32_t m_dwVideoCodecValue = 0;
  uint32_t m_dwVoiceCodecValue = 0;
  uint32_t m_dwResolutionValue = 0;
  CPacketOSDInformation m_cOSDInformation;
};

}  // namespace NWRemoteCommand
