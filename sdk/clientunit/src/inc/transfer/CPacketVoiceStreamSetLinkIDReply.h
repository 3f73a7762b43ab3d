/*
 * Brings back the verdict on a link id change as a lone number, without repeating the session or
 * the link id, so the caller has to remember which request it belongs to.
 */
#pragma once

// The answer to a voice session's link id change (0 accepted).
// Element "VoiceStreamSetLinkIDReply", command id 147.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketVoiceStreamSetLinkIDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandVoiceStreamSetLinkIDReply;

  CPacketVoiceStreamSetLinkIDReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "VoiceStreamSetLinkIDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Same default as m_dwCmdReply in the create and destroy replies, 0xFFFFFFFF, but under another
  // name, so code shared between the replies cannot read one common field.
  uint32_t m_dwResult = 0xFFFFFFFFu;
};

using CPacketVoiceStreamSetLinkIDReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
