#pragma once

// The decoder's verdict on a play control (command id 240).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderChannelPlayStatusReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandSetDecoderChannelPlayStatusReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketSetDecoderChannelPlayStatusReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderChannelPlayStatusReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoVerdict;
};

}  // namespace NWRemoteCommand
