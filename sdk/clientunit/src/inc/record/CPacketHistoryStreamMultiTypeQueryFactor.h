#pragma once

// What a transmit query searches for (element "HistoryStreamMultiTypeQueryFactor"): channel, disk
// group, stream type and a time range (texts of at most 14 characters).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketHistoryStreamMultiTypeQueryFactor : public NWCommunicationEngine::IPacketBase {
 public:
  // Embedded: it never travels as a message of its own.
  CPacketHistoryStreamMultiTypeQueryFactor() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("DiskGroup", m_dwDiskGroup);
    xml.Attribute("StreamType", m_dwStreamType);
    xml.Attribute("BeginTime", m_acBeginTime);
    xml.Attribute("EndTime", m_acEndTime);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamMultiTypeQueryFactor";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwDiskGroup = 0;
  uint32_t m_dwStreamType = 0;
  char m_acBeginTime[15] = {};
  char m_acEndTime[15] = {};
};

}  // namespace NWTransmitHistoryStreamQuery
