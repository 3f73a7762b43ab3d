/*
 * Runs the log page's queries, hands out the rows of the last one, and builds a default export
 * file name from a device address.
 */
#include "LogPageModel.h"

#include "StoragePaths.h"

namespace CameraConfig {

int64_t LocalSeconds(const NvrConfig::tagLogTime& stTime) {
  return NvrStorage::SecondsOfLocalTime(
      {stTime.nYear, stTime.nMonth, stTime.nDay, stTime.nHour, stTime.nMinute, stTime.nSecond});
}

CCameraLogPage::eQuery CCameraLogPage::Query(NCL::ICiu& ciu, int32_t hUser, int32_t nTypeIndex,
                                             const NvrConfig::tagLogTime& stStart, const NvrConfig::tagLogTime& stEnd) {
  // The end must be later than the start, so equal times are refused too. A refusal leaves an
  // earlier result and m_bShown untouched.
  if (LocalSeconds(stEnd) <= LocalSeconds(stStart)) return eQuery::eRefusedRange;
  m_query.Query(ciu, hUser, NvrConfig::BuildLogCondition(nTypeIndex, stStart, stEnd));
  m_bShown = true;
  return eQuery::eDone;
}

std::vector<NvrConfig::tagLogRow> CCameraLogPage::Rows(const NvrConfig::TextLookup& fnText) const {
  if (!m_bShown) return {};
  return m_query.PageRows(fnText);
}

std::string DefaultLogExportName(const std::string& strAddress) {
  std::string strName;
  for (char c : strAddress) {
    // Each byte outside this set becomes one underscore: "cam:1" gives "cam_1", and a two-byte
    // UTF-8 letter gives two.
    const bool bSafe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    strName += bSafe ? c : '_';
  }
  // A name of dots alone ("." or "..") or a hidden file would not be the device's export.
  if (!strName.empty() && strName.front() == '.') strName.front() = '_';
  if (strName.empty()) strName = "device";
  return NvrConfig::DefaultLogFileName(strName);
}

}  // namespace CameraConfig
