/*
 * Steps through a log query by sending the index from CPacketLogQueryCreateReply; each
 * CPacketLogQueryNextReply brings at most one entry, so a listing takes one request per entry plus
 * the one that ends it.
 */
#pragma once

// Asks for the next log entry (element "LogQueryNext", command id 49).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWLogQuery {

class CPacketLogQueryNext : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogQueryNext;

  CPacketLogQueryNext() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LogQueryNext";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // The same index serves for the whole listing and then for CPacketLogQueryRelease.
  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWLogQuery
