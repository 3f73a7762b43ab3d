#pragma once

// The answer to both record query creates (element "HistoryQueryCreateReply", command id 31): the
// device's index of the new query and its verdict.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryCreateReply;

  CPacketHistoryQueryCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    xml.Attribute("CmdReply", m_dwCmdReply);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwQueryIndex = 0;
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
};

using CPacketHistoryQueryCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWHistoryQuery
