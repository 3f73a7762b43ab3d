#pragma once

// The remote download dialog without its window: the range of one day, the record types, the
// folder with its free space, the size the device reported, the input checks and the progress
// percent. UI thread.

#include <cstdint>
#include <optional>
#include <string>

#include "CTimeBarModel.h"

namespace NvrPlayback {

class CRemoteDownloadModel {
 public:
  void SetParameters(const std::string& strFolder, const SDateTimeRecord& begin, const SDateTimeRecord& end);
  void SetRange(const SDateTimeRecord& begin, const SDateTimeRecord& end);
  void SetRecordTypes(uint32_t dwMask);
  uint32_t GetRecordTypeMask() const;
  // A click on type icon 0..4 (all, normal, ...): ignored while a download runs or a size request
  // is pending; a change asks for the size again.
  void ToggleRecordType(int32_t iItem, bool bDownloadRunning);
  bool IsTypeChecked(int32_t iItem) const { return m_abTypes[iItem]; }

  // The device's answer in KiB, or -1: the size text in MB with two decimals, or the error text.
  void SetDataSize(int64_t llKilobytes, const std::string& strBackupErrorText);
  const std::string& SizeText() const { return m_strSize; }
  double TotalBytes() const { return m_dTotalBytes; }
  // A size above 0.00001 bytes is known (the answer was neither -1 nor 0 KB).
  bool HasPositiveSize() const { return m_dTotalBytes > 0.00001; }
  void SetSizeQueryPending(bool bPending) { m_bSizeQueryPending = bPending; }
  bool IsSizeQueryPending() const { return m_bSizeQueryPending; }
  void SetFolder(const std::string& strFolder, std::optional<uint64_t> qwFreeBytes);
  const std::string& FreeText() const { return m_strFree; }

  // The key of the first refused input, or empty: times only for the size request, all of them
  // for the start.
  std::string CheckInputs(bool bTimesOnly, const std::string& strBackupErrorText) const;
  // The percent of a progress report (bytes received), or none when no size is known or the
  // percent lies outside 0..100.
  std::optional<int32_t> ProgressPercent(uint64_t qwBytesReceived) const;

  const SDateTimeRecord& Begin() const { return m_begin; }
  const SDateTimeRecord& End() const { return m_end; }

  // No size known: the size text empty, the total 0 (the size must be asked for again).
  void ForgetSize();

 private:

  std::string m_strFolder;
  SDateTimeRecord m_begin;
  SDateTimeRecord m_end;
  bool m_abTypes[5] = {};
  std::string m_strSize;
  std::string m_strFree;
  double m_dTotalBytes = 0;
  bool m_bSizeQueryPending = false;
};

}  // namespace NvrPlayback
