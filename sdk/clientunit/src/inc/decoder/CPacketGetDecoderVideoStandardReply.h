#pragma once

// The video standard of a decoder channel (command id 236).

#include <cstdint>

#include "CPacketDecoderVideoStandardConfig.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderVideoStandardReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandGetDecoderVideoStandardReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketGetDecoderVideoStandardReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderVideoStandardReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoVerdict;
  CPacketDecoderVideoStandardConfig m_cDecoderVideoStandardConfig;
};

}  // namespace NWRemoteCommand
