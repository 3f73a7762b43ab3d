#pragma once

// The answer to a log query create (element "LogQueryCreateReply", command id 45).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWLogQuery {

class CPacketLogQueryCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogQueryCreateReply;

  CPacketLogQueryCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    xml.Attribute("CmdReply", m_dwCmdReply);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LogQueryCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwQueryIndex = 0;
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
};

using CPacketLogQueryCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWLogQuery
