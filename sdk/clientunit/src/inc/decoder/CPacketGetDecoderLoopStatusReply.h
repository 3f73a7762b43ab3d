#pragma once

// The tour switches of all decoder channels: the channel count and 64 values (command id 218).

#include <cstdint>

#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderLoopStatusReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetDecoderLoopStatusReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketGetDecoderLoopStatusReply();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderLoopStatusReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannelNumber = 0;
  uint32_t m_dwCmdReply = kNoVerdict;
  SerializeObject::TSerializeXMLArray<uint32_t, 64> m_arrChannel;
};

}  // namespace NWRemoteCommand
