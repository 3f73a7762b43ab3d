/*
 * Holds the verdict on ending a playback and a version, with defaults that no successful answer is
 * mistaken for.
 */
#pragma once

// The answer to a playback destroy (element "HistoryStreamDestroyReply", command id 127).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamDestroyReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamDestroyReply;

  CPacketHistoryStreamDestroyReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    // Unlike the control reply there is no Operation, and no MediaFlag either: the playback is
    // known only from the request that this answers.
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("Version", m_dwVersion);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamDestroyReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    // Passing *this here gives the helper this class as the static type, not the base; an override
    // inherited from a parent class would pass the parent's type instead.
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwVersion = 0xFFFFFFFFu;
};

using CPacketHistoryStreamDestroyReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
