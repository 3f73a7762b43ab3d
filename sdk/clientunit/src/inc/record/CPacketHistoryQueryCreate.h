#pragma once

// Opens a record query on the device (element "HistoryQueryCreate", command id 30): a time range
// (texts of at most 14 characters), a channel, a disk group and one record type (1 to 5).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryCreate;

  CPacketHistoryQueryCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("StartTime", m_acStartTime);
    xml.Attribute("StopTime", m_acStopTime);
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("DiskGroup", m_dwDiskGroup);
    xml.Attribute("RecordType", m_dwRecordType);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  char m_acStartTime[15] = {};
  char m_acStopTime[15] = {};
  uint32_t m_dwChannel = 0;
  uint32_t m_dwDiskGroup = 0;
  uint32_t m_dwRecordType = 0;

 protected:
  explicit CPacketHistoryQueryCreate(uint32_t dwCommandID) : IPacketBase(dwCommandID) {}
};

}  // namespace NWHistoryQuery
