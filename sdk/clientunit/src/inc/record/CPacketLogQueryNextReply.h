#pragma once

// One log entry (element "LogQueryNextReply", command id 50). CmdReply 0: an entry follows; 2:
// busy; any other value ends the listing. Longer texts are cut to their fields.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWLogQuery {

class CPacketLogQueryNextReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogQueryNextReply;

  CPacketLogQueryNextReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("MajorType", m_dwMajorType);
    xml.Attribute("MinorType", m_dwMinorType);
    xml.Attribute("DetailInfo", m_dwDetailInfo);
    xml.Attribute("UserName", m_acUserName);
    xml.Attribute("UserIP", m_acUserIP);
    xml.Attribute("LogTime", m_acLogTime);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LogQueryNextReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwMajorType = 0;
  uint32_t m_dwMinorType = 0;
  uint32_t m_dwDetailInfo = 0;
  char m_acUserName[32] = {};
  char m_acUserIP[16] = {};
  char m_acLogTime[15] = {};
};

using CPacketLogQueryNextReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWLogQuery
