/*
 * Takes in the device's verdict on closing a transparent channel, as a packet with its own command
 * id, caption and copy method around one result word.
 */
#pragma once

// The answer to a transparent channel's release (0 accepted).
// Element "TransparentChannelReleaseReply", command id 65.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransparentChannel {

class CPacketTransparentChannelReleaseReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandTransparentChannelReleaseReply;

  CPacketTransparentChannelReleaseReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  // Gives out a string literal, which lives as long as the program: the pointer stays valid after
  // the packet is gone, and the caller must not free it.
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransparentChannelReleaseReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketTransparentChannelReleaseReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWTransparentChannel
