// Feeds arbitrary bytes to the NVR store's reading of its record files on disk, as the index
// rebuild takes them: each line of the input is a file's path below the record root (the names
// come from the disk, whatever made them), its begin time read from its name, its channel from its
// folder, and the file entered in the index with a size and an end from the line's last bytes;
// then channel searches over random ranges and the removal of the oldest files. Whatever is read
// stays within its bounds: the name of a begin time read from a name reads as that time again, a
// channel number is never below -1, and a search gives only files of its channel that overlap its
// range, in begin order.
//
// In memory only; times are read as UTC.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "CRecordIndex.h"
#include "StoragePaths.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 2) return 0;
  const std::string strText(reinterpret_cast<const char*>(pData), size);
  NvrStorage::CRecordIndex index;
  std::size_t nAt = 0;
  uint32_t uStep = 0;
  while (nAt < strText.size() && index.Size() < 512) {
    std::size_t nEnd = strText.find('\n', nAt);
    if (nEnd == std::string::npos) nEnd = strText.size();
    const std::string strPath = strText.substr(nAt, nEnd - nAt);
    nAt = nEnd + 1;
    ++uStep;
    const std::string strName = NvrStorage::FileNameOf(strPath);
    Check(strName.find('/') == std::string::npos);
    int64_t llBegin = 0;
    if (NvrStorage::TimeOfFileName(strName, llBegin)) {
      // A field beyond its calendar (February 30, second 60) is carried into the next one, as the
      // clock does; the name of the time read reads as that same time again.
      int64_t llAgain = 0;
      if (NvrStorage::TimeOfFileName(NvrStorage::DateTimeText(llBegin), llAgain)) Check(llAgain == llBegin);
    }
    int64_t llRuleBegin = 0;
    const bool bHasBirth = (uStep & 1) != 0;
    if (NvrStorage::BeginTimeOf(bHasBirth, 1714996800, strPath, llRuleBegin) && bHasBirth) {
      Check(llRuleBegin == 1714996800);
    }
    const int32_t nChannel = NvrStorage::ChannelNumberOfPath(strPath);
    Check(nChannel >= -1);
    if (!NvrStorage::TimeOfFileName(strName, llBegin)) continue;
    NvrStorage::RecordIndexEntry stEntry;
    stEntry.strPath = strPath;
    stEntry.qwSize = strPath.size() * 1000u;
    stEntry.llBeginSeconds = llBegin;
    stEntry.llEndSeconds = llBegin + static_cast<int64_t>(strPath.size() % 7) * 600;
    index.Add(stEntry);
    Check(index.HasPath(strPath));
  }
  // Searches of every channel over ranges the input's bytes pick around the files.
  const std::vector<NvrStorage::RecordIndexEntry> vecEntries = index.Entries();
  for (std::size_t i = 1; i < vecEntries.size(); ++i) {
    Check(vecEntries[i - 1].llBeginSeconds <= vecEntries[i].llBeginSeconds);
  }
  const int64_t llBase = vecEntries.empty() ? 1714996800 : vecEntries.front().llBeginSeconds;
  for (int32_t nChannel = -1; nChannel < 17; ++nChannel) {
    const int64_t llFrom = llBase + static_cast<int64_t>(pData[0]) * 300 - 3600;
    const int64_t llTo = llFrom + static_cast<int64_t>(pData[1]) * 900;
    std::vector<NCL::PlaybackFileItem> vecRows;
    index.QueryRecordFiles(nChannel, NvrStorage::LocalTimeOf(llFrom), NvrStorage::LocalTimeOf(llTo), vecRows);
    int64_t llLast = INT64_MIN;
    for (const NCL::PlaybackFileItem& stRow : vecRows) {
      Check(NvrStorage::ChannelNumberOfPath(stRow.strPath) == nChannel + 1);
      const int64_t llBegin = NvrStorage::SecondsOfLocalTime(stRow.stBegin);
      const int64_t llEnd = NvrStorage::SecondsOfLocalTime(stRow.stEnd);
      Check(llBegin <= llTo && llEnd >= llFrom);
      Check(llBegin >= llLast);
      llLast = llBegin;
    }
  }
  while (!index.Empty()) {
    const int64_t llOldest = index.Oldest().llBeginSeconds;
    index.RemoveOldest();
    if (!index.Empty()) Check(index.Oldest().llBeginSeconds >= llOldest);
  }
  return 0;
}
