/*
 * Fetches the segments of a transmit query one at a time, naming the query by the index from its
 * create reply; CPacketTransmitHistoryStreamQueryNextReply then says whether a segment follows,
 * the device is busy or the listing has ended.
 */
#pragma once

// Asks for the next segment of a transmit query (element "TransmitHistoryStreamQueryNext", command
// id 255).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryNext : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransmitHistoryStreamQueryNext;

  CPacketTransmitHistoryStreamQueryNext() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryNext";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Nothing here tells which segment is wanted; repeated requests of one query are identical.
  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWTransmitHistoryStreamQuery
