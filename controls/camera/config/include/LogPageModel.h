#pragma once

// The information group's log page without Qt: the query of one log type over a time range
// (refused unless the end is later than the start), 20 records to a page, the page's refresh that
// empties the list but keeps the result, and the HTML export of every fetched record. The query,
// paging, detail texts and the export are the NVR edition's (NvrConfig::CLogQuery).

#include <cstdint>
#include <string>
#include <vector>

#include "ICiu.h"
#include "LogPage.h"

namespace CameraConfig {

class CCameraLogPage {
 public:
  enum class eQuery { eRefusedRange, eDone };
  // Query (687): the pickers' times are local times. An end not later than the start is refused
  // (IDS_INVALIDTIMERANGE under IDS_FAILEDQUERYLOG) and changes nothing.
  eQuery Query(NCL::ICiu& ciu, int32_t hUser, int32_t nTypeIndex, const NvrConfig::tagLogTime& stStart,
               const NvrConfig::tagLogTime& stEnd);
  // The page's refresh: no rows and "0/0"; the result, the page and the paging buttons stay, so
  // paging and the export still work on it.
  void ResetView() { m_bShown = false; }

  // Paging (690, 691, 693, 694): true when the page changed (it is shown then).
  bool FirstPage() { return Shown(m_query.FirstPage()); }
  bool PreviousPage() { return Shown(m_query.PreviousPage()); }
  bool NextPage() { return Shown(m_query.NextPage()); }
  bool LastPage() { return Shown(m_query.LastPage()); }
  bool PagingEnabled() const { return m_query.PagingEnabled(); }

  std::vector<NvrConfig::tagLogRow> Rows(const NvrConfig::TextLookup& fnText) const;
  std::string CounterText() const { return m_bShown ? m_query.CounterText() : "0/0"; }
  const std::vector<LogQueryEntry>& Records() const { return m_query.Records(); }

  // Export (688) of every record to the chosen file: false when it could not be written.
  bool Export(const std::string& strPath, const std::string& strAddress, const NvrConfig::TextLookup& fnText) const {
    return NvrConfig::WriteLogHtml(strPath, strAddress, m_query.Records(), fnText);
  }

 private:
  bool Shown(bool bChanged) {
    m_bShown = m_bShown || bChanged;
    return bChanged;
  }
  NvrConfig::CLogQuery m_query;
  bool m_bShown = false;
};

// Seconds since 1970 of a local time (the pickers' values).
int64_t LocalSeconds(const NvrConfig::tagLogTime& stTime);
// The export's default name: the device address made one safe file name component (anything
// but letters, digits, '.', '-' and '_' becomes '_'; no leading dot), then "_log.htm".
std::string DefaultLogExportName(const std::string& strAddress);

}  // namespace CameraConfig
