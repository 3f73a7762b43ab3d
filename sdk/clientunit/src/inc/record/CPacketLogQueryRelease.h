/*
 * Ends the log query whose index CPacketLogQueryCreateReply returned; the device's verdict arrives
 * in a CPacketLogQueryReleaseReply.
 */
#pragma once

// Closes a log query (element "LogQueryRelease", command id 47).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWLogQuery {

class CPacketLogQueryRelease : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogQueryRelease;

  CPacketLogQueryRelease() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LogQueryRelease";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Plain number shared in form with file and record queries, so the compiler does not catch an
  // index taken from another kind of query.
  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWLogQuery
