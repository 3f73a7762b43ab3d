/*
 * Holds the inputs of one download (folder, time range, record types) with the size and free space
 * measured for them, and judges whether a download may start. A changed range or type toggle drops
 * the size, which SetDataSize fills again from the device's answer. CheckInputs then compares both
 * sizes as megabyte text, while ProgressPercent uses the byte total.
 */
#include "CRemoteDownloadModel.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "RecordTypeLegend.h"

namespace NvrPlayback {

namespace {

auto TimeKey(const SDateTimeRecord& time) {
  return std::make_tuple(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

}  // namespace

void CRemoteDownloadModel::SetParameters(const std::string& strFolder, const SDateTimeRecord& begin,
                                         const SDateTimeRecord& end) {
  m_strFolder = strFolder;
  m_begin = begin;
  m_end = end;
}

void CRemoteDownloadModel::SetRange(const SDateTimeRecord& begin, const SDateTimeRecord& end) {
  m_begin = begin;
  m_end = end;
  ForgetSize();
}

void CRemoteDownloadModel::SetRecordTypes(uint32_t dwMask) { SetLegendFromMask(m_abTypes, dwMask); }

uint32_t CRemoteDownloadModel::GetRecordTypeMask() const { return LegendTypeMask(m_abTypes); }

void CRemoteDownloadModel::ToggleRecordType(int32_t iItem, bool bDownloadRunning) {
  // A toggle during a size query would let the answer arrive for a different set of types.
  if (bDownloadRunning || m_bSizeQueryPending) return;
  if (ToggleLegendItem(m_abTypes, iItem)) ForgetSize();
}

void CRemoteDownloadModel::ForgetSize() {
  m_strSize.clear();
  m_dTotalBytes = 0;
}

void CRemoteDownloadModel::SetDataSize(int64_t llKilobytes, const std::string& strBackupErrorText) {
  m_strSize = strBackupErrorText;
  // The device's -1 (size unknown) leaves no size of an earlier answer behind.
  m_dTotalBytes = 0;
  if (static_cast<int32_t>(llKilobytes) != -1) {
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%.2f", static_cast<double>(llKilobytes) / 1024.0);
    m_strSize = acText;
    // An answer of 2048 gives the text "2.00" in megabytes and a total of 2097152 bytes.
    m_dTotalBytes = static_cast<double>(llKilobytes) * 1024.0;
  }
  m_bSizeQueryPending = false;
}

void CRemoteDownloadModel::SetFolder(const std::string& strFolder, std::optional<uint64_t> qwFreeBytes) {
  m_strFolder = strFolder;
  if (qwFreeBytes) m_strFree = std::to_string(*qwFreeBytes / 1048576);
}

std::string CRemoteDownloadModel::CheckInputs(bool bTimesOnly, const std::string& strBackupErrorText) const {
  if (!(TimeKey(m_begin) < TimeKey(m_end))) return "IDS_DOWNLOAD_ERRTIME";
  if (m_begin.wYear != m_end.wYear || m_begin.wMonth != m_end.wMonth || m_begin.wDay != m_end.wDay) {
    return "IDS_DOWNLOAD_ERRTIME1";
  }
  // Folder and space are left out here, so the range can be checked before a size is known.
  if (bTimesOnly) return {};
  if (m_strFolder.empty()) return "IDS_DOWNLOAD_EMPTYPATH";
  if (m_strSize.empty()) return "IDS_DOWNLOAD_ERRSPACE1";
  if (m_strSize == strBackupErrorText) return "IDS_DOWNLOAD_ERRSPACE2";
  const double dSize = std::strtod(m_strSize.c_str(), nullptr);
  const double dFree = std::strtod(m_strFree.c_str(), nullptr);
  // Both are megabytes; the tolerance absorbs floating-point noise.
  if (dSize - dFree > 0.00001) return "IDS_DOWNLOAD_ERRSPACE3";
  return {};
}

std::optional<int32_t> CRemoteDownloadModel::ProgressPercent(uint64_t qwBytesReceived) const {
  if (m_dTotalBytes < 0.00001) return std::nullopt;
  const double dPercent = static_cast<double>(qwBytesReceived) * 100.0 / m_dTotalBytes;
  // A slight overshoot still counts as 100: with a total of 1024 bytes, 1030 received gives 100.58
  // and returns 100, while 1035 gives 101.07 and returns nothing.
  if (dPercent < 0 || dPercent >= 101.0) return std::nullopt;
  return static_cast<int32_t>(dPercent);
}

}  // namespace NvrPlayback
