/*
 * Reads the rows of the chosen log for a time range into memory and turns them into table cells,
 * headers and an HTML report. Query first selects days by their text keys, then filters single
 * rows by their time in seconds. The paging methods only move m_nCurrentPage within that result,
 * while the report walks all rows through Cells, whatever page is shown. Code texts are looked up
 * once at construction, the other texts on each call.
 */
#include "CLogQuery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <unistd.h>

#include "FolderHelpers.h"

namespace Orvane {

namespace {

// Month and day are padded to two digits so that, for four-digit years, text order equals date
// order and the result compares directly with the index keys: 7 March 2024 gives "20240307".
std::string DayText(const LocalDateTime& stTime) {
  char szDay[32];
  std::snprintf(szDay, sizeof(szDay), "%d%02d%02d", stTime.nYear, stTime.nMonth, stTime.nDay);
  return szDay;
}

int64_t Seconds(const LocalDateTime& stTime) {
  return SystemTimeToTime64(stTime.nYear, stTime.nMonth, 0, stTime.nDay, stTime.nHour, stTime.nMinute,
                            stTime.nSecond);
}

// Works character by character in one pass, so the ampersand of a reference just added is not
// escaped again. Bytes of multi-byte UTF-8 characters never equal these four and pass through
// unchanged.
void AppendEscaped(std::string& strOut, const std::string& strText) {
  for (char ch : strText) {
    switch (ch) {
      case '&': strOut += "&amp;"; break;
      case '<': strOut += "&lt;"; break;
      case '>': strOut += "&gt;"; break;
      case '"': strOut += "&quot;"; break;
      default: strOut += ch;
    }
  }
}

}  // namespace

std::string LocalTimeText(int64_t qwTime) {
  const std::time_t tTime = static_cast<std::time_t>(qwTime);
  std::tm stLocal{};
  // A time that cannot be converted gives an empty text.
  if (localtime_r(&tTime, &stLocal) == nullptr) return {};
  char szText[64];
  std::snprintf(szText, sizeof(szText), "%d-%02d-%02d %02d:%02d:%02d", stLocal.tm_year + 1900, stLocal.tm_mon + 1,
                stLocal.tm_mday, stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec);
  return szText;
}

CLogQuery::CLogQuery(std::array<const CLogStore*, 3> apLogs, TextLookup fnText)
    : m_apLogs(apLogs), m_fnText(std::move(fnText)) {
  for (int32_t nCode = 0; nCode < kCodeTexts; ++nCode) {
    // A code with two resource names gets both texts joined, one with none keeps an empty string.
    // The lookup goes through m_fnText because the parameter fnText has already been moved from.
    for (const char* pszId : LogCodeTextIds(nCode)) m_astrCodes[static_cast<std::size_t>(nCode)] += m_fnText(pszId);
  }
}

void CLogQuery::Clear() {
  m_vecRows.clear();
  m_vecDays.clear();
  m_nCurrentPage = 0;
}

void CLogQuery::SetLogType(int32_t nType) {
  // An out-of-range type becomes the nearest valid one, such as 7 to 2. The arrays indexed by
  // m_nType rely on this, as they do no check of their own.
  m_nType = std::clamp(nType, static_cast<int32_t>(eOperation), static_cast<int32_t>(eFault));
  // The paging controls keep their state until the next query.
  Clear();
}

bool CLogQuery::Query(const LocalDateTime& stStart, const LocalDateTime& stEnd) {
  Clear();
  const std::string strStartDay = DayText(stStart);
  const std::string strEndDay = DayText(stEnd);
  // Only the days are compared here. A range from 10:00 to 09:00 on one day passes, matches no row
  // and returns true with an empty result.
  if (strEndDay < strStartDay) return false;
  const int64_t qwStart = Seconds(stStart);
  const int64_t qwEnd = Seconds(stEnd);
  const CLogStore* pLog = m_apLogs[static_cast<std::size_t>(m_nType)];
  // A null log leaves m_vecDays empty, so the reading loop below never dereferences pLog.
  if (pLog != nullptr) {
    for (const std::string& strDay : pLog->Days()) {
      if (strDay >= strStartDay && strDay <= strEndDay) m_vecDays.push_back(strDay);
    }
  }
  m_vecRows.reserve(kMaxRows);
  std::vector<LogRow> vecDay;
  for (const std::string& strDay : m_vecDays) {
    // Once the table is full, no further day is read. m_vecDays still names every day selected
    // from the index, including those skipped here or failing to read.
    if (RowCount() >= kMaxRows) break;
    vecDay.clear();
    if (!pLog->ReadDay(strDay, vecDay)) continue;
    for (LogRow& stRow : vecDay) {
      // The day keys only narrow the search; this check trims the first and last day to the exact
      // second. It skips rather than stops, since a later row may still lie in the range.
      if (stRow.qwTime < qwStart || stRow.qwTime > qwEnd) continue;
      if (RowCount() >= kMaxRows) break;
      m_vecRows.push_back(std::move(stRow));
    }
  }
  m_bSaveEnabled = !m_vecRows.empty();
  // Pages count from 0: 50 rows give last page 0 and no paging, 51 rows give last page 1.
  m_bPagingEnabled = LastPage() > 0;
  return true;
}

bool CLogQuery::FirstPage() {
  if (m_nCurrentPage == 0) return false;
  m_nCurrentPage = 0;
  return true;
}

bool CLogQuery::PreviousPage(int32_t nSelected) {
  // Moves from the selector's page, not from m_nCurrentPage. With 120 rows the pages are 0 to 2,
  // so selecting 2 shows page 1, while 0 and 3 are refused.
  if (nSelected <= 0 || nSelected > LastPage()) return false;
  m_nCurrentPage = nSelected - 1;
  return true;
}

bool CLogQuery::NextPage(int32_t nSelected) {
  if (nSelected < 0 || nSelected >= LastPage()) return false;
  m_nCurrentPage = nSelected + 1;
  return true;
}

bool CLogQuery::LastPageButton() {
  // An empty result has last page 0, which is also the current page, so nothing changes.
  if (m_nCurrentPage == LastPage()) return false;
  m_nCurrentPage = LastPage();
  return true;
}

bool CLogQuery::SelectPage(int32_t nSelected) {
  if (nSelected < 0 || nSelected > LastPage() || nSelected == m_nCurrentPage) return false;
  m_nCurrentPage = nSelected;
  return true;
}

const std::string& CLogQuery::CodeText(int32_t nOption) const {
  static const std::string kEmpty;
  // An unknown code from a log file gets an empty text instead of reading outside the array. The
  // static string keeps the returned reference valid.
  if (nOption < 0 || nOption >= kCodeTexts) return kEmpty;
  return m_astrCodes[static_cast<std::size_t>(nOption)];
}

std::array<std::string, 5> CLogQuery::Cells(int32_t nRow) const {
  // The row number is not checked: callers must pass 0 to RowCount() - 1, counted over the whole
  // result and not within the page.
  const LogRow& stRow = m_vecRows[static_cast<std::size_t>(nRow)];
  const std::string& strCode = CodeText(stRow.nOption);
  std::string strDetail = strCode + "  " + stRow.strOptionInfo;
  // A device row names its window as the device manager numbers its slots (from 1) and the
  // device channel as its channel column shows it.
  if (stRow.nWindow >= 0) {
    // Strips trailing spaces from a looked-up word so that exactly one space separates it from its
    // number.
    const auto Word = [this](const char* pszId) {
      std::string strWord = m_fnText(pszId);
      while (!strWord.empty() && strWord.back() == ' ') strWord.pop_back();
      return strWord;
    };
    strDetail += "  " + Word("IDS_DEVICE_CHANNEL") + " " + std::to_string(stRow.nWindow + 1) + ", " +
                 Word("IDS_CHANNEL") + " " + std::to_string(stRow.nDevChannel);
  }
  return {std::to_string(nRow + 1), stRow.strUser, LocalTimeText(stRow.qwTime), strCode, strDetail};
}

std::array<std::string, 5> CLogQuery::Headers() const {
  // The null entry belongs to the device type, whose fourth header is joined from two texts below.
  // It must not reach m_fnText, because a std::string cannot be made from a null pointer.
  static const char* const kColumn4[] = {"IDS_OPERATELIST_OPERATE", nullptr, "IDS_FAULT"};
  static const char* const kColumn5[] = {"IDS_OPERATELIST_OPERATE_INFO", "IDS_DEVICE_INFO", "IDS_FAULT_INFO"};
  const std::size_t nType = static_cast<std::size_t>(m_nType);
  const std::string strColumn4 =
      m_nType == eDevice ? m_fnText("IDS_DEVICE") + m_fnText("IDS_DEVICE_STATE") : m_fnText(kColumn4[nType]);
  return {m_fnText("IDS_OPERATELIST_INDEX"), m_fnText("IDS_OPERATELIST_USER"), m_fnText("IDS_OPERATELIST_TIME"),
          strColumn4, m_fnText(kColumn5[nType])};
}

std::string CLogQuery::Title() const {
  static const char* const kTypes[] = {"IDS_LOG_TYPE1", "IDS_LOG_TYPE2", "IDS_LOG_TYPE3"};
  return m_fnText(kTypes[m_nType]) + m_fnText("IDS_OUTPUT");
}

std::string CLogQuery::DoneMessage() const {
  static const char* const kTypes[] = {"IDS_LOG_TYPE1", "IDS_LOG_TYPE2", "IDS_LOG_TYPE3"};
  return m_fnText(kTypes[m_nType]) + m_fnText("IDS_TIP_SAVE_SUCCESS");
}

std::string LogHtmlReport(const CLogQuery& query) {
  const std::string strTitle = query.Title();
  const std::array<std::string, 5> astrHeaders = query.Headers();
  static const char* const kWidths[] = {"50", "100", "150", "250", "550"};
  std::string strOut = "\xEF\xBB\xBF";
  // Only the middle argument is escaped; the outer two are markup and go out as given, so log or
  // language text must be passed in the middle.
  auto Line = [&strOut](const std::string& strBefore, const std::string& strText, const std::string& strAfter) {
    strOut += strBefore;
    AppendEscaped(strOut, strText);
    strOut += strAfter;
    strOut += "\r\n";
  };
  strOut += "<html>\r\n  <head>\r\n";
  Line("    <title>", strTitle, "</title>");
  strOut += "  </head>\r\n  <body>\r\n";
  Line("    <center><h2>", strTitle, "</h2></center>");
  strOut += "    <table width=100% border=1 style=\"font-size:9pt\">\r\n      <thead><tr>\r\n";
  for (std::size_t c = 0; c < astrHeaders.size(); ++c) {
    Line(std::string("        <th width=") + kWidths[c] + ">", astrHeaders[c], "</th>");
  }
  strOut += "      </tr></thead>\r\n";
  for (int32_t r = 0; r < query.RowCount(); ++r) {
    strOut += "      <tr>\r\n";
    for (const std::string& strCell : query.Cells(r)) Line("        <td>", strCell, "</td>");
    strOut += "      </tr>\r\n";
  }
  strOut += "    </table>\r\n  </body>\r\n</html>";
  return strOut;
}

std::string LogHtmlDefaultName(const std::string& strTitle, int64_t qwNow) {
  const std::time_t tNow = static_cast<std::time_t>(qwNow);
  std::tm stLocal{};
  localtime_r(&tNow, &stLocal);
  char szTime[64];
  // Hyphens stand in the time where LocalTimeText has colons, which some file systems refuse in
  // names.
  std::snprintf(szTime, sizeof(szTime), "%d-%02d-%02d %02d-%02d-%02d", stLocal.tm_year + 1900, stLocal.tm_mon + 1,
                stLocal.tm_mday, stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec);
  return strTitle + szTime + ".htm";
}

bool WriteLogHtml(const std::string& strPath, const CLogQuery& query) {
  const std::string strText = LogHtmlReport(query);
  // The temporary file lies beside the target, so the rename stays within one directory and an
  // existing report is kept until the new one is complete.
  const std::string strTemporary = strPath + ".writing";
  {
    std::ofstream file(strTemporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(strText.data(), static_cast<std::streamsize>(strText.size()));
    // Flushing pushes buffered data out before the state is tested, so that a write error such as
    // a full disk shows up here. The end of this block closes the stream before the rename.
    file.flush();
    if (!file) {
      file.close();
      ::unlink(strTemporary.c_str());
      return false;
    }
  }
  // If the rename fails, the temporary file is removed.
  if (std::rename(strTemporary.c_str(), strPath.c_str()) != 0) {
    ::unlink(strTemporary.c_str());
    return false;
  }
  return true;
}

}  // namespace Orvane
