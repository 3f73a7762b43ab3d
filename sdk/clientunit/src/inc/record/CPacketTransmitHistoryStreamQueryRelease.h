/*
 * Names the transmit query to end by the index from CPacketTransmitHistoryStreamQueryCreateReply,
 * its only attribute.
 */
#pragma once

// Closes a transmit query (element "TransmitHistoryStreamQueryRelease", command id 253).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryRelease : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransmitHistoryStreamQueryRelease;

  CPacketTransmitHistoryStreamQueryRelease() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryRelease";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Take it from the transmit create reply, not from CPacketHistoryQueryCreateReply: both are
  // uint32_t, but record queries are closed by a different command, CPacketHistoryQueryRelease.
  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWTransmitHistoryStreamQuery
