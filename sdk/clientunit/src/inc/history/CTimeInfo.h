#pragma once

// A calendar time inside a history stream request: an element named by its owner ("BeginTime",
// "EndTime", "PosTime") with the attributes Year, Month, Day, Hour, Minute and Second.

#include <cstdint>

#include "CSerializeXML.h"
#include "ClientApiTypes.h"
#include "IPacketBase.h"

class CTimeInfo : public NWCommunicationEngine::IPacketBase {
 public:
  // Embedded: it never travels as a message of its own.
  explicit CTimeInfo(const char* pszCaption = "TimeInfo") : IPacketBase(0) {
    SetCaption(pszCaption);
  }

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Year", m_wYear);
    xml.Attribute("Month", m_wMonth);
    xml.Attribute("Day", m_wDay);
    xml.Attribute("Hour", m_wHour);
    xml.Attribute("Minute", m_wMinute);
    xml.Attribute("Second", m_wSecond);
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  void From(const HistoryStreamTime& stTime) {
    m_wYear = stTime.m_wYear;
    m_wMonth = stTime.m_wMonth;
    m_wDay = stTime.m_wDay;
    m_wHour = stTime.m_wHour;
    m_wMinute = stTime.m_wMinute;
    m_wSecond = stTime.m_wSecond;
  }
  HistoryStreamTime To() const {
    return {m_wYear, m_wMonth, m_wDay, m_wHour, m_wMinute, m_wSecond};
  }

  uint16_t m_wYear = 0;
  uint16_t m_wMonth = 0;
  uint16_t m_wDay = 0;
  uint16_t m_wHour = 0;
  uint16_t m_wMinute = 0;
  uint16_t m_wSecond = 0;
};
