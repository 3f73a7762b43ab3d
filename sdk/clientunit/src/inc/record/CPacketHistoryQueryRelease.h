/*
 * Ends single-type and multi-type record queries alike, since both creates are answered by
 * CPacketHistoryQueryCreateReply with the same kind of index.
 */
#pragma once

// Closes a record query on the device (element "HistoryQueryRelease", command id 33).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryRelease : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryRelease;

  // The id is fixed here; unlike the create and next requests, this class offers no protected
  // constructor for a derived packet with another id.
  CPacketHistoryQueryRelease() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryRelease";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWHistoryQuery
