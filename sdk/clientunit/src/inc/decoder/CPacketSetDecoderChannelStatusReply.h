#pragma once

// The decoder's verdict on a tour switch (command id 216).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderChannelStatusReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandSetDecoderChannelStatusReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketSetDecoderChannelStatusReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderChannelStatusReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoVerdict;
};

}  // namespace NWRemoteCommand
