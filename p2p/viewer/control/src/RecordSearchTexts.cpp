/*
 * Converts between texts and fixed-layout records: it parses search times, writes record lists and
 * video settings as JSON, reads video settings from XML and cuts a download name to its last part.
 * Unusable input gives a marker value, a bare "ret" code or an empty optional. Both JSON writers
 * pass fixed-size character fields through fixedText() and then jsonEscaped().
 */
#include "RecordSearchTexts.h"

#include <tinyxml.h>

#include "TinyXmlText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace LumiraView {

namespace {

// Reads digits at i and moves i past them. On false, i may have moved, but iValue is unchanged.
bool readNumber(const std::string& strText, std::size_t& i, int32_t iDigits, int32_t& iValue) {
  // iDigits 0: one or two digits; else exactly that many.
  std::size_t start = i;
  int32_t value = 0;
  // Reading stops at the digit limit, so with iDigits 4 the text "20245" gives 2024 and leaves the
  // 5 for the caller to refuse.
  while (i < strText.size() && strText[i] >= '0' && strText[i] <= '9' && (iDigits == 0 ? i - start < 2 : i - start < std::size_t(iDigits))) {
    value = value * 10 + (strText[i] - '0');
    ++i;
  }
  std::size_t count = i - start;
  if (count == 0 || (iDigits != 0 && count != std::size_t(iDigits))) return false;
  iValue = value;
  return true;
}

bool isLeapYear(int32_t iYear) { return (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0; }

// iMonth must be 1 to 12, as it indexes the table.
int32_t daysInMonth(int32_t iYear, int32_t iMonth) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return iMonth == 2 && isLeapYear(iYear) ? 29 : kDays[iMonth - 1];
}

}  // namespace

// Accepts a date, optionally followed by a time with or without seconds, and trims outer spaces
// and tabs. "2024-2-29T8:05" gives 2024, 2, 29, 8, 5, 0, and a date alone gives midnight. Refused
// text returns the marker with -1 in the date and time fields.
VexoRecordTime searchTime(const std::string& strInput) {
  VexoRecordTime none{0, -1, -1, -1, -1, -1, -1};
  std::size_t first = strInput.find_first_not_of(" \t");
  if (first == std::string::npos) return none;
  std::size_t last = strInput.find_last_not_of(" \t");
  std::string strText = strInput.substr(first, last - first + 1);
  std::size_t i = 0;
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readNumber(strText, i, 4, year)) return none;
  if (i >= strText.size() || (strText[i] != '-' && strText[i] != '/')) return none;
  // The second separator must equal the first, so "2024/2-1" is refused.
  char cDateSeparator = strText[i++];
  if (!readNumber(strText, i, 0, month) || i >= strText.size() || strText[i++] != cDateSeparator) return none;
  if (!readNumber(strText, i, 0, day)) return none;
  if (i < strText.size()) {
    if (strText[i] != ' ' && strText[i] != 'T') return none;
    while (i < strText.size() && (strText[i] == ' ' || strText[i] == 'T')) ++i;
    if (!readNumber(strText, i, 0, hour) || i >= strText.size() || strText[i++] != ':') return none;
    if (!readNumber(strText, i, 0, minute)) return none;
    if (i < strText.size()) {
      if (strText[i++] != ':' || !readNumber(strText, i, 0, second)) return none;
    }
    // Leftover characters make the text invalid: "8:05:123" reads 12 seconds and fails on the 3.
    if (i != strText.size()) return none;
  }
  // The month range is tested before daysInMonth() is called, which keeps its table index within
  // bounds.
  if (year < 1601 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return none;
  return VexoRecordTime{0, year, month, day, hour, minute, second};
}

std::string jsonEscaped(const std::string& strText) {
  std::string strOut;
  strOut.reserve(strText.size());
  // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative, and they would
  // be escaped as control characters instead of passing unchanged.
  for (unsigned char c : strText) {
    switch (c) {
      case '"': strOut += "\\\""; break;
      case '\\': strOut += "\\\\"; break;
      case '\n': strOut += "\\n"; break;
      case '\r': strOut += "\\r"; break;
      case '\t': strOut += "\\t"; break;
      default:
        if (c < 0x20) {
          char szEscape[8];
          std::snprintf(szEscape, sizeof(szEscape), "\\u%04X", c);
          strOut += szEscape;
        } else {
          strOut += char(c);
        }
    }
  }
  return strOut;
}

namespace {
// Stops at the first null or at the field's end, so a full field without a terminator is not read
// past.
std::string fixedText(const char* pszField, std::size_t size) { return std::string(pszField, strnlen(pszField, size)); }

std::string timeText(const VexoRecordTime& t) {
  char szText[64];
  std::snprintf(szText, sizeof(szText), "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return szText;
}
}  // namespace

// "ret" is -2 without a session, 0 when nothing was found, -1 when fewer records are held than
// were found, and otherwise the found count.
std::string recordListText(bool bHasSession, int32_t iFoundCount, const std::vector<_TLV_V_FileInfo>& vecRecords) {
  if (!bHasSession) return "{\"ret\":-2}";
  if (iFoundCount == 0) return "{\"ret\":0}";
  if (vecRecords.empty() || int32_t(vecRecords.size()) < iFoundCount) return "{\"ret\":-1}";
  std::string strText = "{\"ret\":" + std::to_string(iFoundCount) + ",\"filelist\":[";
  bool bFirst = true;
  for (const _TLV_V_FileInfo& file : vecRecords) {
    if (!bFirst) strText += ",";
    bFirst = false;
    strText += "{\"id\":" + std::to_string(file.deviceId) + ",\"filename\":\"" +
               jsonEscaped(fixedText(file.fileName, sizeof(file.fileName))) +
               "\",\"channel\":" + std::to_string(file.channel) + ",\"starttime\":\"" + timeText(file.startTime) +
               "\",\"endtime\":\"" + timeText(file.endTime) + "\",\"length\":" + std::to_string(file.length) +
               ",\"type\":" + std::to_string(file.recordType) + ",\"frames\":" + std::to_string(file.frames) + "}";
  }
  return strText + "]}";
}

std::string videoAudioInfoText(int32_t iResult, const _TLV_V_VA_GET_CONFIG_RSP* pRecord) {
  if (iResult != 0 || pRecord == nullptr) return "{\"ret\":" + std::to_string(iResult) + "}";
  const _TLV_V_VA_GET_CONFIG_RSP& r = *pRecord;
  std::string strReverse = fixedText(reinterpret_cast<const char*>(r.reserved), sizeof(r.reserved));
  // Some keys differ from the field names: "pair" carries mainStreamResolution,
  // "subStreamFrameRate" carries subStreamResolution and "subStreamBitRate" carries
  // subStreamFrameRate. videoAudioRecordOfXml() uses the same pairing, so the two must change
  // together.
  return "{\"ret\":0,\"VAInfo\":[{\"channel\":" + std::to_string(r.channel) +
         ", \"isOpenAudio\":" + std::to_string(r.isOpenAudio) + ", \"reverse\":\"" + jsonEscaped(strReverse) +
         "\", \"pair\":" + std::to_string(r.mainStreamResolution) +
         ", \"mainStreamFrameRate\":" + std::to_string(r.mainStreamFrameRate) +
         ", \"mainStreamBitRate\":" + std::to_string(r.mainStreamBitRate) +
         ", \"subStreamFrameRate\":" + std::to_string(r.subStreamResolution) +
         ", \"subStreamBitRate\":" + std::to_string(r.subStreamFrameRate) + "}]}";
}

std::optional<_TLV_V_VA_GET_CONFIG_RSP> videoAudioRecordOfXml(const std::string& strXml) {
  TiXmlDocument document;
  if (!TinyXmlText::Parse(document, strXml, TIXML_ENCODING_UTF8)) return std::nullopt;
  const TiXmlElement* pRoot = document.FirstChildElement();
  if (pRoot == nullptr) return std::nullopt;
  // Gives null unless the first node inside the child is text. The pointer belongs to document and
  // lives no longer than it does.
  auto text = [&](const char* pszName) -> const char* {
    const TiXmlElement* pChild = pRoot->FirstChildElement(pszName);
    if (pChild == nullptr || pChild->FirstChild() == nullptr) return nullptr;
    const TiXmlText* pText = pChild->FirstChild()->ToText();
    return pText != nullptr ? pText->Value() : nullptr;
  };
  // A missing element counts as 0. strtol stops at the first character that is no digit, so
  // "25fps" gives 25.
  auto number = [&](const char* pszName) -> int32_t {
    const char* pszText = text(pszName);
    return pszText != nullptr ? int32_t(std::strtol(pszText, nullptr, 10)) : 0;
  };
  _TLV_V_VA_GET_CONFIG_RSP record{};
  record.channel = uint8_t(number("channel"));
  record.isOpenAudio = uint8_t(number("isOpenAudio"));
  if (const char* pszReverse = text("reverse")) {
    record.reserved[0] = uint8_t(pszReverse[0]);
    // An empty string holds only its terminator, so the second byte may be read only if the first
    // is not null.
    if (pszReverse[0] != 0) record.reserved[1] = uint8_t(pszReverse[1]);
  }
  // The words by their positions, under the names pages use.
  record.mainStreamResolution = number("pair");
  record.mainStreamFrameRate = number("mainStreamFrameRate");
  record.mainStreamBitRate = number("mainStreamBitRate");
  record.subStreamResolution = number("subStreamFrameRate");
  record.subStreamFrameRate = number("subStreamBitRate");
  return record;
}

// Both kinds of slash separate: "a/b\c.mp4" gives "c.mp4". A name that ends in a separator leaves
// nothing and is refused, as are "." and "..", which name directories.
std::optional<std::string> downloadBaseName(const std::string& strName) {
  std::size_t separator = strName.find_last_of("/\\");
  std::string strBase = separator == std::string::npos ? strName : strName.substr(separator + 1);
  if (strBase.empty() || strBase == "." || strBase == "..") return std::nullopt;
  return strBase;
}

}  // namespace LumiraView
