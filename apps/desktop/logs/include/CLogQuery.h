#pragma once

// The log query without its widgets: one of the three logs read for a local date-time range
// into a table of at most 4,096 rows, shown 50 to a page, and the texts of its columns, titles
// and messages; and the HTML report of the rows (LogHtmlReport).
//
// Every row of every day of the range is looked at: neither the index nor a day file needs to be
// in time order (a day listed after a later one, a row written after a later one), so nothing
// is passed over by stopping at the first later entry. The readers take no log lock: the store
// replaces each file whole by a rename, so a query sees the old file or the new one.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CLogStore.h"

namespace Orvane {

// A local date and time as the pickers give it (month 1 to 12).
struct LocalDateTime {
  int nYear = 1970;
  int nMonth = 1;
  int nDay = 1;
  int nHour = 0;
  int nMinute = 0;
  int nSecond = 0;
};

class CLogQuery {
 public:
  static constexpr int32_t kMaxRows = 4096;
  static constexpr int32_t kPageRows = 50;
  static constexpr int32_t kCodeTexts = 64;
  enum eLogType : int32_t { eOperation = 0, eDevice = 1, eFault = 2 };
  using TextLookup = std::function<std::string(const std::string& strId)>;

  // The three logs by type (operation, device, fault) and the language texts.
  CLogQuery(std::array<const CLogStore*, 3> apLogs, TextLookup fnText);

  // A new type empties the result (no new query).
  void SetLogType(int32_t nType);
  int32_t LogType() const { return m_nType; }
  // Replaces the result with the rows of the range, both ends inclusive. An end day before the
  // start day reads nothing and leaves the result empty; false then.
  bool Query(const LocalDateTime& stStart, const LocalDateTime& stEnd);

  int32_t RowCount() const { return static_cast<int32_t>(m_vecRows.size()); }
  int32_t LastPage() const { return m_vecRows.empty() ? 0 : (RowCount() - 1) / kPageRows; }
  int32_t CurrentPage() const { return m_nCurrentPage; }
  const std::vector<std::string>& QueriedDays() const { return m_vecDays; }
  const std::vector<LogRow>& Rows() const { return m_vecRows; }

  // The paging buttons with the selector's page p; true when the page shown changed.
  bool FirstPage();
  bool PreviousPage(int32_t nSelected);
  bool NextPage(int32_t nSelected);
  bool LastPageButton();
  bool SelectPage(int32_t nSelected);
  // The rows of the current page: [first, end).
  int32_t PageBegin() const { return m_nCurrentPage * kPageRows; }
  int32_t PageEnd() const { return std::min(RowCount(), PageBegin() + kPageRows); }
  // Save is enabled by a result with rows; the page buttons and selector by more than one page.
  bool SaveEnabled() const { return m_bSaveEnabled; }
  bool PagingEnabled() const { return m_bPagingEnabled; }

  // The five cells of row i: number from 1, user, local time, code text, code text and detail
  // (and, for a row of a window, the window and its device channel).
  std::array<std::string, 5> Cells(int32_t nRow) const;
  // The five headers for the current type.
  std::array<std::string, 5> Headers() const;
  // The export's title and done message for the current type.
  std::string Title() const;
  std::string DoneMessage() const;
  const std::string& CodeText(int32_t nOption) const;

 private:
  void Clear();

  std::array<const CLogStore*, 3> m_apLogs;
  TextLookup m_fnText;
  std::array<std::string, kCodeTexts> m_astrCodes;
  int32_t m_nType = eOperation;
  int32_t m_nCurrentPage = 0;
  bool m_bSaveEnabled = false;
  bool m_bPagingEnabled = false;
  std::vector<std::string> m_vecDays;
  std::vector<LogRow> m_vecRows;
};

// "%d-%02d-%02d %02d:%02d:%02d" of a time in local time.
std::string LocalTimeText(int64_t qwTime);

// The HTML report of a query: UTF-8 with a byte-order mark (so that every text is kept, and a
// browser reads it as UTF-8 without a character-set declaration), CR LF line ends, no line break
// after the last line, every inserted text with & < > " as character references.
std::string LogHtmlReport(const CLogQuery& query);
// The export's default file name: the title and the local date and time
// "%d-%02d-%02d %02d-%02d-%02d" and ".htm".
std::string LogHtmlDefaultName(const std::string& strTitle, int64_t qwNow);
// Writes the report to the path (replacing a file there, through a temporary file renamed over
// it); false when it could not be created or written.
bool WriteLogHtml(const std::string& strPath, const CLogQuery& query);

}  // namespace Orvane
