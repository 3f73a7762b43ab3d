/*
 * Moves a single number, CmdReply, between the message's XML attribute and m_dwCmdReply, with
 * GetCaption supplying the element name.
 */
#pragma once

// The answer to a transmit query release (element "TransmitHistoryStreamQueryReleaseReply",
// command id 254).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryReleaseReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransmitHistoryStreamQueryReleaseReply;

  CPacketTransmitHistoryStreamQueryReleaseReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    // The name must match the device's spelling exactly: under another name the verdict would stay
    // at 0xFFFFFFFF, and a release the device accepted would count as refused, since any non-zero
    // CmdReply of a release gives result 20.
    xml.Attribute("CmdReply", m_dwCmdReply);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryReleaseReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
};

using CPacketTransmitHistoryStreamQueryReleaseReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWTransmitHistoryStreamQuery
