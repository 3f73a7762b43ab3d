#pragma once

// The next segment of a transmit query (element "TransmitHistoryStreamQueryNextReply", command id
// 256). CmdReply 0: a segment follows; 2: busy; any other value ends the listing.

#include <cstdint>

#include "CPacketHistoryStreamMultiTypeQueryResult.h"
#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryNextReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransmitHistoryStreamQueryNextReply;

  CPacketTransmitHistoryStreamQueryNextReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml & m_cResult;
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryNextReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  CPacketHistoryStreamMultiTypeQueryResult m_cResult;
};

using CPacketTransmitHistoryStreamQueryNextReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWTransmitHistoryStreamQuery
