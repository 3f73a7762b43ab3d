#pragma once

// The answer to a transparent channel's create: the media session identifier and the verdict
// (0 accepted).
// Element "TransparentChannelCreateReply", command id 62.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransparentChannel {

class CPacketTransparentChannelCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandTransparentChannelCreateReply;

  CPacketTransparentChannelCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransparentChannelCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaFlag = 0;
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketTransparentChannelCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWTransparentChannel
