#pragma once

// Opens a query of the device's log (element "LogQueryCreate", command id 44): query mode, major
// and minor log type, channel and a time range (texts of at most 14 characters).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWLogQuery {

class CPacketLogQueryCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandLogQueryCreate;

  CPacketLogQueryCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryMode", m_dwQueryMode);
    xml.Attribute("MajorType", m_dwMajorType);
    xml.Attribute("MinorType", m_dwMinorType);
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("StartTime", m_acStartTime);
    xml.Attribute("StopTime", m_acStopTime);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LogQueryCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwQueryMode = 0;
  uint32_t m_dwMajorType = 0;
  uint32_t m_dwMinorType = 0;
  uint32_t m_dwChannel = 0;
  char m_acStartTime[15] = {};
  char m_acStopTime[15] = {};
};

}  // namespace NWLogQuery
