/*
 * Describes a found segment by channel, stream type, time range and size;
 * CPacketTransmitHistoryStreamQueryNextReply holds one by value and serializes it after its own
 * CmdReply, which decides whether these fields mean anything.
 */
#pragma once

// One segment that a transmit query found (element "HistoryStreamMultiTypeQueryResult").

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketHistoryStreamMultiTypeQueryResult : public NWCommunicationEngine::IPacketBase {
 public:
  // Embedded: it never travels as a message of its own.
  CPacketHistoryStreamMultiTypeQueryResult() : IPacketBase(0) {}

  // The names differ from CPacketHistoryQueryNextReply, which uses StartTime, StopTime and
  // DataSize for its range and size.
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("StreamType", m_dwStreamType);
    xml.Attribute("BeginTime", m_acBeginTime);
    xml.Attribute("EndTime", m_acEndTime);
    xml.Attribute("StreamSize", m_dwStreamSize);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamMultiTypeQueryResult";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwStreamType = 0;
  // Room for 14 characters and the terminating zero; the initializer makes an unset time an empty
  // text.
  char m_acBeginTime[15] = {};
  char m_acEndTime[15] = {};
  uint32_t m_dwStreamSize = 0;
};

}  // namespace NWTransmitHistoryStreamQuery
