#include "ClassicTime.h"

#include <cstdio>

#include "SdkLog.h"

namespace ApplicationLayer {

namespace ClassicTime {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t iYear, int64_t iMonth, int64_t iDay) {
  iYear -= iMonth <= 2 ? 1 : 0;
  const int64_t iEra = (iYear >= 0 ? iYear : iYear - 399) / 400;
  const int64_t iYearOfEra = iYear - iEra * 400;
  const int64_t iDayOfYear = (153 * (iMonth + (iMonth > 2 ? -3 : 9)) + 2) / 5 + iDay - 1;
  const int64_t iDayOfEra = iYearOfEra * 365 + iYearOfEra / 4 - iYearOfEra / 100 + iDayOfYear;
  return iEra * 146097 + iDayOfEra - 719468;
}

bool ReadField(const char* pszText, int iWidth, int64_t& iValue) {
  iValue = 0;
  for (int i = 0; i < iWidth; ++i) {
    const char c = pszText[i];
    if (c < '0' || c > '9') return false;
    iValue = iValue * 10 + (c - '0');
  }
  return true;
}

}  // namespace

int64_t CalendarSeconds(int64_t iYear, int64_t iMonth, int64_t iDay, int64_t iHour, int64_t iMinute,
                        int64_t iSecond) {
  // Months outside 1-12 are normalised into the year, the rest rolls over by plain addition.
  const int64_t iMonthIndex = iMonth - 1;
  const int64_t iYearCarry = iMonthIndex >= 0 ? iMonthIndex / 12 : (iMonthIndex - 11) / 12;
  iYear += iYearCarry;
  iMonth = iMonthIndex - iYearCarry * 12 + 1;
  return DaysFromCivil(iYear, iMonth, 1) * 86400 + (iDay - 1) * 86400 + iHour * 3600 +
         iMinute * 60 + iSecond;
}

int64_t CalendarSeconds(const NWCommunicationEngine::tagClassicTimeBlock& stTime) {
  return CalendarSeconds(stTime.m_dwYear, stTime.m_dwMonth, stTime.m_dwDay, stTime.m_dwHour,
                         stTime.m_dwMinute, stTime.m_dwSecond);
}

int TimeTo(const char* pszText, uint32_t& dwValue) {
  int64_t aiField[6] = {};
  static constexpr int kWidths[6] = {4, 2, 2, 2, 2, 2};
  static constexpr int64_t kLow[6] = {0, 1, 1, 0, 0, 0};
  static constexpr int64_t kHigh[6] = {9999, 12, 31, 24, 60, 60};
  if (pszText == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  const char* pszAt = pszText;
  for (int i = 0; i < 6; ++i) {
    if (!ReadField(pszAt, kWidths[i], aiField[i]) || aiField[i] < kLow[i] ||
        aiField[i] > kHigh[i]) {
      SDK_LOG_FAILED();
      return 1;
    }
    pszAt += kWidths[i];
  }
  const int64_t iSeconds =
      CalendarSeconds(aiField[0], aiField[1], aiField[2], aiField[3], aiField[4], aiField[5]);
  dwValue = static_cast<uint32_t>(iSeconds - kQueryOffsetSeconds);
  return 0;
}

void UtcFields(int64_t iSeconds, NWCommunicationEngine::tagClassicTimeBlock& stTime) {
  int64_t iDays = iSeconds >= 0 ? iSeconds / 86400 : (iSeconds - 86399) / 86400;
  int64_t iRest = iSeconds - iDays * 86400;
  // Civil from days (the inverse of DaysFromCivil).
  iDays += 719468;
  const int64_t iEra = (iDays >= 0 ? iDays : iDays - 146096) / 146097;
  const int64_t iDayOfEra = iDays - iEra * 146097;
  const int64_t iYearOfEra =
      (iDayOfEra - iDayOfEra / 1460 + iDayOfEra / 36524 - iDayOfEra / 146096) / 365;
  const int64_t iDayOfYear = iDayOfEra - (365 * iYearOfEra + iYearOfEra / 4 - iYearOfEra / 100);
  const int64_t iMonthPart = (5 * iDayOfYear + 2) / 153;
  const int64_t iDay = iDayOfYear - (153 * iMonthPart + 2) / 5 + 1;
  const int64_t iMonth = iMonthPart + (iMonthPart < 10 ? 3 : -9);
  const int64_t iYear = iYearOfEra + iEra * 400 + (iMonth <= 2 ? 1 : 0);
  stTime.m_dwYear = static_cast<uint32_t>(iYear);
  stTime.m_dwMonth = static_cast<uint32_t>(iMonth);
  stTime.m_dwDay = static_cast<uint32_t>(iDay);
  stTime.m_dwHour = static_cast<uint32_t>(iRest / 3600);
  iRest %= 3600;
  stTime.m_dwMinute = static_cast<uint32_t>(iRest / 60);
  stTime.m_dwSecond = static_cast<uint32_t>(iRest % 60);
}

NWCommunicationEngine::tagClassicTimeBlock FromApiTime(const HistoryStreamTime& stTime) {
  NWCommunicationEngine::tagClassicTimeBlock stBlock;
  stBlock.m_dwYear = stTime.m_wYear;
  stBlock.m_dwMonth = stTime.m_wMonth;
  stBlock.m_dwDay = stTime.m_wDay;
  stBlock.m_dwHour = stTime.m_wHour;
  stBlock.m_dwMinute = stTime.m_wMinute;
  stBlock.m_dwSecond = stTime.m_wSecond;
  return stBlock;
}

void FormatCompact(int64_t iSeconds, char (&acText)[15]) {
  NWCommunicationEngine::tagClassicTimeBlock stTime;
  UtcFields(iSeconds, stTime);
  std::snprintf(acText, sizeof acText, "%04u%02u%02u%02u%02u%02u", stTime.m_dwYear % 10000,
                stTime.m_dwMonth, stTime.m_dwDay, stTime.m_dwHour, stTime.m_dwMinute,
                stTime.m_dwSecond);
}

}  // namespace ClassicTime

}  // namespace ApplicationLayer
