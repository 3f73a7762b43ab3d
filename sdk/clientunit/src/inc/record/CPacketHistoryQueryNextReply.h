#pragma once

// One found segment (element "HistoryQueryNextReply", command id 36, the answer to ids 35 and
// 188). CmdReply 0: a segment follows; 2: busy, ask again; any other value ends the listing.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryNextReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryNextReply;

  CPacketHistoryQueryNextReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("RecordType", m_dwRecordType);
    xml.Attribute("StartTime", m_acStartTime);
    xml.Attribute("StopTime", m_acStopTime);
    xml.Attribute("DataSize", m_dwDataSize);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryNextReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwChannel = 0;
  uint32_t m_dwRecordType = 0;
  char m_acStartTime[15] = {};
  char m_acStopTime[15] = {};
  uint32_t m_dwDataSize = 0;
};

using CPacketHistoryQueryNextReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWHistoryQuery
