#pragma once

// The states of all decoder channels (command id 238).

#include <cstdint>

#include "CPacketDecoderChannelStatus.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderStatusReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderStatusReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketGetDecoderStatusReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderStatusReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoVerdict;
  CPacketDecoderChannelStatus m_cDecoderChannelStatus;
};

}  // namespace NWRemoteCommand
