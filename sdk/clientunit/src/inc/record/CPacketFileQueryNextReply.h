#pragma once

// One record file (element "FileQueryNextReply", command id 43). CmdReply 0: a file follows; 2: not
// ready yet; any other value ends the listing.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileQuery {

class CPacketFileQueryNextReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileQueryNextReply;

  CPacketFileQueryNextReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("Lock", m_dwLock);
    xml.Attribute("DataSize", m_dwDataSize);
    xml.Attribute("FileType", m_dwFileType);
    xml.Attribute("CreateTime", m_acCreateTime);
    xml.Attribute("FileName", m_acFileName);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileQueryNextReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwChannel = 0;
  uint32_t m_dwLock = 0;
  uint32_t m_dwDataSize = 0;
  uint32_t m_dwFileType = 0;
  char m_acCreateTime[15] = {};
  char m_acFileName[256] = {};
};

using CPacketFileQueryNextReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileQuery
