#pragma once

// The decoding configuration: capacity, mode and channel counts. An answer without
// "CmdReply" counts as refused (command id 222).

#include <cstdint>

#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderConfigReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderConfigReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketGetDecoderConfigReply();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderConfigReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = kNoVerdict;
  SerializeObject::TSerializeXMLArray<uint32_t, 32> m_arrChannelNum;
  uint32_t m_dwDecodeMode = 0xFFFFFFFFu;
  uint32_t m_dwDecodeCapacity = 0;
  SerializeObject::TSerializeXMLArray<uint32_t, 16> m_arrDecChNum;
};

}  // namespace NWRemoteCommand
