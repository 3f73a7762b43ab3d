#pragma once

// The scaling and colour of a decoder channel (command id 232).

#include <cstdint>

#include "CPacketDecoderChannelConfig.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelConfigReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandGetDecoderChannelConfigReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketGetDecoderChannelConfigReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelConfigReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoVerdict;
  CPacketDecoderChannelConfig m_cDecoderChannelConfig;
};

}  // namespace NWRemoteCommand
