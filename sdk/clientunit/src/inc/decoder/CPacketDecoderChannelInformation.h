/*
 * Groups a channel's state words, three descriptions of a stream source and the forwarding
 * parameters into one block, which CPacketGetDecoderChannelInformationReply holds as a member.
 */
#pragma once

// What a decoder channel does: its states, its source and how the stream is forwarded.

#include <cstdint>

#include "CPacketLocalHistoryInformation.h"
#include "CPacketMediaServerInformation.h"
#include "CPacketQWPrivateServerInformation.h"
#include "CPacketStreamTransferPara.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelInformation : public NWCommunicationEngine::IPacketBase {
 public:
  // Id 0 is passed because the block has no command id of its own; the reply that holds it
  // supplies one.
  CPacketDecoderChannelInformation() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderChannelInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDecoderState = 0;
  uint32_t m_dwGetStreamMode = 0;
  uint32_t m_dwConnectState = 0;
  // The three source blocks are separate members, not a union, so all of them exist whatever
  // m_dwGetStreamMode says.
  CPacketMediaServerInformation m_cMediaServerInformation;
  CPacketQWPrivateServerInformation m_cPrivateServerInformation;
  CPacketLocalHistoryInformation m_cLocalHistoryInformation;
  CPacketStreamTransferPara m_cStreamTransferPara;
};

}  // namespace NWRemoteCommand
