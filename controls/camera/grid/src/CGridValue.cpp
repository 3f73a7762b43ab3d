/*
 * Holds a tagged value that is empty, null, a 32-bit integer, a double, a date or text, and
 * converts it between those kinds. The factory functions set the tag m_eType together with the one
 * member that carries the content; doubles and dates share m_dNumber, so the tag alone tells them
 * apart. ConvertedTo works on the tag, sending text through the parsers at the top and dates
 * through PartsFromDate, and returns nullopt when the content doesn't fit. Dates are day counts
 * with the time of day as a fraction, which DateFromParts builds and PartsFromDate takes apart.
 */
#include "CGridValue.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace CameraGrid {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
constexpr int64_t DaysFromCivil(int32_t nYear, int32_t nMonth, int32_t nDay) {
  // The date isn't checked here, so DateFromParts tests it with ok() before calling.
  return std::chrono::sys_days(std::chrono::year(nYear) / nMonth / nDay).time_since_epoch().count();
}

void CivilFromDays(int64_t nDays, int32_t& nYear, int32_t& nMonth, int32_t& nDay) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days(std::chrono::days(nDays))};
  nYear = static_cast<int32_t>(ymd.year());
  nMonth = static_cast<int32_t>(static_cast<unsigned>(ymd.month()));
  nDay = static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
}

// Day 0 of the date-time scale, 1899-12-30, counted from 1970-01-01; a constant, so that dates
// made during other files' static initialisation are right.
constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
// A double, so that dividing milliseconds by it keeps the fraction.
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr int32_t kFirstYear = 100;
constexpr int32_t kLastYear = 9999;

std::string Trimmed(const std::string& strText) {
  const size_t nFirst = strText.find_first_not_of(" \t");
  if (nFirst == std::string::npos) return {};
  const size_t nLast = strText.find_last_not_of(" \t");
  return strText.substr(nFirst, nLast - nFirst + 1);
}

std::optional<double> ParseDouble(const std::string& strText) {
  const std::string strTrimmed = Trimmed(strText);
  if (strTrimmed.empty()) return std::nullopt;
  const char* pFirst = strTrimmed.data();
  // from_chars accepts a minus sign but no plus, so a leading plus is skipped by hand.
  if (*pFirst == '+') ++pFirst;
  double dValue = 0;
  const auto result = std::from_chars(pFirst, strTrimmed.data() + strTrimmed.size(), dValue);
  // The number must fill the whole text: "12abc" stops at the "a" and is refused, as is "1e999"
  // for overflowing.
  if (result.ec != std::errc() || result.ptr != strTrimmed.data() + strTrimmed.size()) return std::nullopt;
  // from_chars also reads "inf" and "nan", which are refused here.
  if (!std::isfinite(dValue)) return std::nullopt;
  return dValue;
}

// Rounds half to even, as numbers become integers; nothing outside the 32-bit range.
std::optional<int32_t> RoundToInteger(double dValue) {
  if (!std::isfinite(dValue)) return std::nullopt;
  const double dRounded = std::nearbyint(dValue);
  // Tested after rounding and before the cast, which would be undefined outside the range:
  // 2147483647.4 passes, 2147483647.5 rounds up and fails.
  if (dRounded < -2147483648.0 || dRounded > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(dRounded);
}

std::optional<double> ParseDate(const std::string& strText) {
  const std::string strTrimmed = Trimmed(strText);
  tagDateTime st;
  int nUsed = 0;
  const char* psz = strTrimmed.c_str();
  const int nLength = static_cast<int>(strTrimmed.size());
  // %n stores how many characters were read, so trailing text after a matching start makes the
  // attempt fail.
  auto Whole = [&](int nFields, int nWanted) { return nFields == nWanted && nUsed == nLength; };
  // Tries the longest form first. Each later attempt resets nUsed and the fields it doesn't read,
  // because a failed sscanf may already have stored some of them.
  if (nUsed = 0, Whole(std::sscanf(psz, "%d-%d-%d %d:%d:%d%n", &st.nYear, &st.nMonth, &st.nDay, &st.nHour,
                                   &st.nMinute, &st.nSecond, &nUsed), 6) ||
      (nUsed = 0, st.nSecond = 0,
       Whole(std::sscanf(psz, "%d-%d-%d %d:%d%n", &st.nYear, &st.nMonth, &st.nDay, &st.nHour, &st.nMinute, &nUsed),
             5)) ||
      (nUsed = 0, st.nHour = st.nMinute = 0,
       Whole(std::sscanf(psz, "%d-%d-%d%n", &st.nYear, &st.nMonth, &st.nDay, &nUsed), 3))) {
    return DateFromParts(st);
  }
  // A time without a date starts from fresh fields, since the attempts above may have put the hour
  // into nYear.
  st = tagDateTime{};
  if ((nUsed = 0, Whole(std::sscanf(psz, "%d:%d:%d%n", &st.nHour, &st.nMinute, &st.nSecond, &nUsed), 3)) ||
      (nUsed = 0, st.nSecond = 0, Whole(std::sscanf(psz, "%d:%d%n", &st.nHour, &st.nMinute, &nUsed), 2))) {
    return DateFromParts(st);
  }
  return std::nullopt;
}

bool DateInRange(double dDate) {
  return std::isfinite(dDate) && PartsFromDate(dDate).has_value();
}

}  // namespace

bool IsKnownValueType(uint16_t wType) {
  switch (wType) {
    case VT_EMPTY: case VT_NULL: case VT_I4: case VT_R8: case VT_DATE: case VT_BSTR: return true;
    default: return false;
  }
}

std::optional<double> DateFromParts(const tagDateTime& st) {
  if (st.nYear < kFirstYear || st.nYear > kLastYear || st.nMonth < 1 || st.nMonth > 12 || st.nDay < 1 ||
      st.nHour < 0 || st.nHour > 23 || st.nMinute < 0 || st.nMinute > 59 || st.nSecond < 0 || st.nSecond > 59 ||
      st.nMilliseconds < 0 || st.nMilliseconds > 999) {
    return std::nullopt;
  }
  // 31 April and the like are no dates.
  if (!(std::chrono::year(st.nYear) / st.nMonth / st.nDay).ok()) return std::nullopt;
  const int64_t nDays = DaysFromCivil(st.nYear, st.nMonth, st.nDay);
  const int64_t nDayNumber = nDays - kEpochDays;
  // Milliseconds since midnight as part of a day: 06:00 gives 21600000 / 86400000 = 0.25.
  const double dFraction =
      (((st.nHour * 60 + st.nMinute) * 60 + st.nSecond) * 1000.0 + st.nMilliseconds) / kMillisecondsPerDay;
  // Before day 0 the fraction still counts forwards from midnight: -1.25 is 1899-12-29 06:00.
  return nDayNumber < 0 ? static_cast<double>(nDayNumber) - dFraction : static_cast<double>(nDayNumber) + dFraction;
}

std::optional<tagDateTime> PartsFromDate(double dDate) {
  // A coarse limit that keeps the day count small enough for the calendar conversion; the year
  // test below sets the exact range.
  if (!std::isfinite(dDate) || std::fabs(dDate) > 3.0e6) return std::nullopt;
  // Truncating towards zero splits -1.25 into day -1 and 0.25, matching the way DateFromParts
  // builds dates before day 0.
  double dWholeDays = std::trunc(dDate);
  int64_t nMilliseconds = std::llround(std::fabs(dDate - dWholeDays) * kMillisecondsPerDay);
  // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which becomes midnight of day 2
  // rather than hour 24.
  if (nMilliseconds >= static_cast<int64_t>(kMillisecondsPerDay)) {
    nMilliseconds = 0;
    dWholeDays += dDate < 0 ? -1 : 1;
  }
  tagDateTime st;
  CivilFromDays(static_cast<int64_t>(dWholeDays) + kEpochDays, st.nYear, st.nMonth, st.nDay);
  if (st.nYear < kFirstYear || st.nYear > kLastYear) return std::nullopt;
  st.nMilliseconds = static_cast<int32_t>(nMilliseconds % 1000);
  const int64_t nSeconds = nMilliseconds / 1000;
  st.nSecond = static_cast<int32_t>(nSeconds % 60);
  st.nMinute = static_cast<int32_t>(nSeconds / 60 % 60);
  st.nHour = static_cast<int32_t>(nSeconds / 3600);
  return st;
}

CGridValue CGridValue::Null() {
  CGridValue value;
  value.m_eType = VT_NULL;
  return value;
}

CGridValue CGridValue::Integer(int32_t nValue) {
  CGridValue value;
  value.m_eType = VT_I4;
  value.m_nInteger = nValue;
  return value;
}

CGridValue CGridValue::Double(double dValue) {
  CGridValue value;
  value.m_eType = VT_R8;
  value.m_dNumber = dValue;
  return value;
}

CGridValue CGridValue::Text(std::string strValue) {
  CGridValue value;
  value.m_eType = VT_BSTR;
  value.m_strText = std::move(strValue);
  return value;
}

// Stores the number unchecked; ConvertedTo tests the range, and ToText gives empty text for a date
// outside it.
CGridValue CGridValue::Date(double dDate) {
  CGridValue value;
  value.m_eType = VT_DATE;
  value.m_dNumber = dDate;
  return value;
}

// The order of the first tests matters: a value of the wanted type is copied unchanged, any value
// can become empty or null, and only then is null refused for all other targets.
std::optional<CGridValue> CGridValue::ConvertedTo(eValueType eType) const {
  if (eType == m_eType) return *this;
  if (eType == VT_EMPTY) return CGridValue();
  if (eType == VT_NULL) return Null();
  if (m_eType == VT_NULL) return std::nullopt;
  switch (eType) {
    case VT_BSTR:
      return Text(ToText());
    case VT_I4: {
      std::optional<int32_t> nValue;
      if (m_eType == VT_EMPTY) nValue = 0;
      if (m_eType == VT_R8 || m_eType == VT_DATE) nValue = RoundToInteger(m_dNumber);
      if (m_eType == VT_BSTR) {
        // Text goes through a double, so "1e3" gives 1000 and "2.5" rounds to 2.
        if (std::optional<double> dValue = ParseDouble(m_strText)) nValue = RoundToInteger(*dValue);
      }
      if (!nValue) return std::nullopt;
      return Integer(*nValue);
    }
    case VT_R8: {
      if (m_eType == VT_EMPTY) return Double(0);
      if (m_eType == VT_I4) return Double(m_nInteger);
      if (m_eType == VT_DATE) return Double(m_dNumber);
      // Only text is left at this point, the other kinds having returned above.
      std::optional<double> dValue = ParseDouble(m_strText);
      if (!dValue) return std::nullopt;
      return Double(*dValue);
    }
    case VT_DATE: {
      std::optional<double> dDate;
      if (m_eType == VT_EMPTY) dDate = 0.0;
      if (m_eType == VT_I4) dDate = m_nInteger;
      if (m_eType == VT_R8) dDate = m_dNumber;
      if (m_eType == VT_BSTR) dDate = ParseDate(m_strText);
      // Numbers count as days, so 25569 is 1970-01-01 and 2958465 is 9999-12-31; 2958466 falls in
      // year 10000 and is refused.
      if (!dDate || !DateInRange(*dDate)) return std::nullopt;
      return Date(*dDate);
    }
    default:
      return std::nullopt;
  }
}

std::string CGridValue::ToText() const {
  switch (m_eType) {
    case VT_I4: return std::to_string(m_nInteger);
    case VT_R8: {
      char acText[32];
      // Writes the shortest digits that read back as the same double, without a terminating null,
      // hence the string built from result.ptr.
      const auto result = std::to_chars(acText, acText + sizeof acText, m_dNumber);
      return std::string(acText, result.ptr);
    }
    case VT_DATE: {
      const std::optional<tagDateTime> st = PartsFromDate(m_dNumber);
      if (!st) return {};
      char acText[32];
      // Midnight prints as a date alone. Milliseconds are neither tested nor printed, so they are
      // lost in text; ParseDate reads both forms back.
      if (st->nHour == 0 && st->nMinute == 0 && st->nSecond == 0) {
        std::snprintf(acText, sizeof acText, "%04d-%02d-%02d", st->nYear, st->nMonth, st->nDay);
      } else {
        std::snprintf(acText, sizeof acText, "%04d-%02d-%02d %02d:%02d:%02d", st->nYear, st->nMonth, st->nDay,
                      st->nHour, st->nMinute, st->nSecond);
      }
      return acText;
    }
    case VT_BSTR: return m_strText;
    default: return {};
  }
}

bool CGridValue::operator==(const CGridValue& other) const {
  // No conversion takes place: Integer(1) and Double(1) differ.
  if (m_eType != other.m_eType) return false;
  switch (m_eType) {
    case VT_I4: return m_nInteger == other.m_nInteger;
    case VT_R8: case VT_DATE: return m_dNumber == other.m_dNumber;
    case VT_BSTR: return m_strText == other.m_strText;
    // Empty and null carry no content, so two nulls are equal.
    default: return true;
  }
}

}  // namespace CameraGrid
