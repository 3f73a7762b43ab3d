/*
 * Wraps one search factor, which in turn holds the login, the protocol type and the channel,
 * stream type and time range to look for; the device answers with a
 * CPacketTransmitHistoryStreamQueryCreateReply.
 */
#pragma once

// Opens a query of another device's recordings through the queried device (element
// "TransmitHistoryStreamQueryCreate", command id 251).

#include <cstdint>

#include "CPacketTransmitHistoryStreamQueryFactor.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransmitHistoryStreamQueryCreate;

  CPacketTransmitHistoryStreamQueryCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    // Nested as an element of its own, not flattened into attributes of this one.
    xml & m_cFactor;
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Held by value, so assigning this packet assigns the whole search, login included.
  CPacketTransmitHistoryStreamQueryFactor m_cFactor;
};

}  // namespace NWTransmitHistoryStreamQuery
