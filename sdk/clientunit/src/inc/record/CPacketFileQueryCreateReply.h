#pragma once

// The answer to a file query create (element "FileQueryCreateReply", command id 38).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileQuery {

class CPacketFileQueryCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileQueryCreateReply;

  CPacketFileQueryCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileQueryCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwQueryIndex = 0;
};

using CPacketFileQueryCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileQuery
