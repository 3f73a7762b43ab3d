/*
 * Holds a time as a packet and converts it field by field from and to the client API's
 * HistoryStreamTime. No step checks ranges, so values pass through unchanged, including the
 * all-zero default, which is no calendar date.
 */
#pragma once

// A point in time as six 16-bit values; its element name is the caption its owner gives it
// ("BeginTime", "EndTime", ...).

#include <cstdint>

#include "ClientApiTypes.h"
#include "IPacketBase.h"
#include "eCommandID.h"

class CTimeInfo : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTimeInfo;

  // Sets no caption, and the class has no GetCaption of its own, so an owner using this
  // constructor has to name the element itself.
  CTimeInfo() : IPacketBase(kCommandID) {}
  explicit CTimeInfo(const char* pszCaption) : IPacketBase(kCommandID) { SetCaption(pszCaption); }

  int Serialize(SerializeObject::CSerializeXML& xml) override;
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
    // Filled by position, so this order must match the declaration order of HistoryStreamTime; 5
    // March 2024, 07:08:09 gives {2024, 3, 5, 7, 8, 9}.
    return {m_wYear, m_wMonth, m_wDay, m_wHour, m_wMinute, m_wSecond};
  }

  uint16_t m_wYear = 0;
  uint16_t m_wMonth = 0;
  uint16_t m_wDay = 0;
  uint16_t m_wHour = 0;
  uint16_t m_wMinute = 0;
  uint16_t m_wSecond = 0;
};
