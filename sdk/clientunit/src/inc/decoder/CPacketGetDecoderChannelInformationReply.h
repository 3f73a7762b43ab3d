/*
 * Joins a verdict with a nested CPacketDecoderChannelInformation, so the details keep their own
 * Serialize and caption while this class adds the command id.
 */
#pragma once

// What a decoder channel does (command id 224).

#include <cstdint>

#include "CPacketDecoderChannelInformation.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketGetDecoderChannelInformationReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandGetDecoderChannelInformationReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketGetDecoderChannelInformationReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetDecoderChannelInformationReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts as refused, so a reply that was never filled does not pass for a success; check it
  // before the details, whose state words default to plain zeros.
  uint32_t m_dwCmdReply = kNoVerdict;
  CPacketDecoderChannelInformation m_cDecoderChannelInformation;
};

}  // namespace NWRemoteCommand
