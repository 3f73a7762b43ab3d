#pragma once

// The grid's cell value: empty, null, a 32-bit integer, a double, a text (UTF-8) or a date-time
// (days since 1899-12-30 with the time of day as the fraction, so that a date and a double convert
// into each other without loss). The type codes are the ones the grid's columns are declared with.

#include <cstdint>
#include <optional>
#include <string>

namespace CameraGrid {

enum eValueType : uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
};

// True for the six types the grid stores.
bool IsKnownValueType(uint16_t wType);

// A calendar date and time of day; wMilliseconds is kept through the conversions.
struct tagDateTime {
  int32_t nYear = 1899;
  int32_t nMonth = 12;
  int32_t nDay = 30;
  int32_t nHour = 0;
  int32_t nMinute = 0;
  int32_t nSecond = 0;
  int32_t nMilliseconds = 0;
};

// Date-times from year 100 to 9999, the range the grid's date cells accept.
std::optional<double> DateFromParts(const tagDateTime& stParts);
std::optional<tagDateTime> PartsFromDate(double dDate);

class CGridValue {
 public:
  CGridValue() = default;
  static CGridValue Null();
  static CGridValue Integer(int32_t nValue);
  static CGridValue Double(double dValue);
  static CGridValue Text(std::string strValue);
  static CGridValue Date(double dDate);

  eValueType Type() const { return m_eType; }
  bool IsEmptyOrNull() const { return m_eType == VT_EMPTY || m_eType == VT_NULL; }
  int32_t AsInteger() const { return m_nInteger; }
  double AsDouble() const { return m_dNumber; }  // the double or the date
  const std::string& AsText() const { return m_strText; }

  // The value converted to wType, or nothing when it has no such form (a text that is not a
  // number, a number out of the 32-bit range, a date outside 100-9999, null to anything but null).
  std::optional<CGridValue> ConvertedTo(eValueType eType) const;
  // The value as text: empty for empty and null; dates as "YYYY-MM-DD HH:MM:SS", a date without
  // time of day as "YYYY-MM-DD".
  std::string ToText() const;

  // Same type and equal content.
  bool operator==(const CGridValue& other) const;

 private:
  eValueType m_eType = VT_EMPTY;
  int32_t m_nInteger = 0;
  double m_dNumber = 0;
  std::string m_strText;
};

}  // namespace CameraGrid
