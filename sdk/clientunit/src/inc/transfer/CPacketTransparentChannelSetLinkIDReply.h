/*
 * Returns the outcome of a transparent channel's move to another link id, held as one result word
 * in a packet that differs from its siblings by id and caption.
 */
#pragma once

// The answer to a transparent channel's link id change (0 accepted).
// Element "TransparentChannelSetLinkIDReply", command id 184.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransparentChannel {

class CPacketTransparentChannelSetLinkIDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandTransparentChannelSetLinkIDReply;

  CPacketTransparentChannelSetLinkIDReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransparentChannelSetLinkIDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Named differently from the release reply's m_dwCmdReply but preset the same way: until a
  // result is stored it is nonzero and so does not pass for acceptance.
  uint32_t m_dwResult = 0xFFFFFFFFu;
};

using CPacketTransparentChannelSetLinkIDReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWTransparentChannel
