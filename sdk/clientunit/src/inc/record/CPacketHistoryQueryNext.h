#pragma once

// Asks for the next segment of a record query (element "HistoryQueryNext", command id 35); the
// device advances its own cursor with each request.

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryNext : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryNext;

  CPacketHistoryQueryNext() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryNext";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwQueryIndex = 0;

 protected:
  explicit CPacketHistoryQueryNext(uint32_t dwCommandID) : IPacketBase(dwCommandID) {}
};

}  // namespace NWHistoryQuery
