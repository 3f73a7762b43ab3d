/*
 * Names an open file query by the index from CPacketFileQueryCreateReply, its only attribute; the
 * device answers with a CPacketFileQueryNextReply, and a CmdReply of 2 there means the same
 * request has to be sent again later.
 */
#pragma once

// Asks for the next record file (element "FileQueryNext", command id 42).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileQuery {

class CPacketFileQueryNext : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileQueryNext;

  CPacketFileQueryNext() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileQueryNext";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Zero is also the default index in the create reply, so it does not show that a query is open.
  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWFileQuery
