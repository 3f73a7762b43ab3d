#pragma once

// The device log page: the query of one log class over a time range, the result 20 rows to a
// page with a counter and four paging buttons, each record's event text, and the export of the
// whole result as an HTML file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ICiu.h"

namespace NvrConfig {

// One entry of the event table: the record's MinorType, the control's string-table id, the
// language key and the control's own text of it.
struct tagLogEvent {
  uint32_t dwCode;
  uint32_t dwStringId;
  const char* pszKey;
  const char* pszDefault;
};
constexpr std::size_t kLogEventCount = 55;
const std::array<tagLogEvent, kLogEventCount>& LogEventTable();
// The event of a MinorType (the first match), or null.
const tagLogEvent* FindLogEvent(uint32_t dwCode);

// The query types of the type box, in its order: the text key and the MajorType asked for.
struct tagLogQueryType {
  const char* pszKey;
  const char* pszDefault;
  uint32_t dwMajorType;
};
constexpr int32_t kLogQueryTypeCount = 8;
const std::array<tagLogQueryType, kLogQueryTypeCount>& LogQueryTypes();

// The text of a language key (module "ZEZezuvar"); empty for a key the file lacks.
using TextLookup = std::function<std::string(const char* pszKey)>;

// A record's event text by its class; the texts are joined with no further spaces.
std::string FormatLogDetail(const LogQueryEntry& stEntry, const TextLookup& fnText);
// "yyyy-MM-dd HH:mm:ss" cut from the record's 14 digits.
std::string LogTimeText(const LogQueryEntry& stEntry);

struct tagLogTime {
  int32_t nYear = 1970, nMonth = 1, nDay = 2, nHour = 0, nMinute = 0, nSecond = 0;
};
// The query record for the type box position and the two pickers (the range is not checked: a
// start after the end goes to the device as it is).
LogQueryPara BuildLogCondition(int32_t nTypeIndex, const tagLogTime& stStart, const tagLogTime& stStop);

constexpr int32_t kLogRowsPerPage = 20;
// The most records one query keeps: a device that never ends its answer cannot fill the memory.
constexpr std::size_t kMaxLogRecords = 100000;

struct tagLogRow {
  std::string strNumber, strTime, strDetail;
};

// The page's result and paging.
class CLogQuery {
 public:
  // Runs the query: the earlier result is dropped, every record the device sends is kept (up to
  // kMaxLogRecords), and page 0 is current. A failed connect leaves an empty result; a failing
  // next ends the fetch with what came so far. The number of records kept.
  std::size_t Query(NCL::ICiu& ciu, int32_t hUser, const LogQueryPara& stCondition);
  // After each load of the dialog: no rows, no result, "0/0". (The result is cleared too, so an
  // export after a reload never writes an earlier device's or query's records.)
  void Reset();

  const std::vector<LogQueryEntry>& Records() const { return m_vecRecords; }
  int32_t PageCount() const { return m_nPageCount; }
  int32_t CurrentPage() const { return m_nPage; }
  bool PagingEnabled() const { return !m_vecRecords.empty(); }
  // Each returns true when the current page changed.
  bool FirstPage();
  bool PreviousPage();
  bool NextPage();
  bool LastPage();
  // The rows of the current page and the counter ("%d/%d", "0/0" without records).
  std::vector<tagLogRow> PageRows(const TextLookup& fnText) const;
  std::string CounterText() const;

 private:
  std::vector<LogQueryEntry> m_vecRecords;
  int32_t m_nPageCount = 0;
  int32_t m_nPage = 0;
};

// The default name of the export: the device's address made one safe file name (anything but
// letters, digits, '.', '-' and '_' becomes '_'; no leading dot; "device" when empty), then
// "_log.htm".
std::string DefaultLogFileName(const std::string& strAddress);
// Text for an HTML cell or title: &, <, >, " and ' as entities.
std::string HtmlEscaped(std::string_view text);
// Writes every record as an HTML table (UTF-8 with a meta charset, CR LF line ends, the last line
// without). False when the file cannot be created or written; nothing is kept of it then.
bool WriteLogHtml(const std::string& strPath, const std::string& strAddress,
                  const std::vector<LogQueryEntry>& vecRecords, const TextLookup& fnText);

}  // namespace NvrConfig
