// One deletion pass of the oldest recordings when every disk is full: 30 days of 108 windows, one
// record file per window and day, all entered in the record index, deleted through the index
// (index day files read, rows removed, files unlinked, day folders and index days removed).
// Beside it, in the same run, the same number of files made the same way and unlinked alone
// (the files and their window folders, no index). The ratio of the two is the index's cost.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CRecordIndex.h"
#include "FolderHelpers.h"

namespace {

constexpr int kDays = 30;
constexpr int kWindows = 108;
constexpr int64_t kFirstDay = 1714953600;  // 2024-05-06 00:00 UTC

std::string TempFolder() {
  char szTemplate[] = "/tmp/orvane-deletion-XXXXXX";
  return mkdtemp(szTemplate);
}

std::string DayKey(int nDay) {
  const time_t t = static_cast<time_t>(kFirstDay + nDay * 86400);
  std::tm stTime{};
  gmtime_r(&t, &stTime);
  char szKey[16];
  std::snprintf(szKey, sizeof(szKey), "%04d%02d%02d", stTime.tm_year + 1900, stTime.tm_mon + 1,
                stTime.tm_mday);
  return szKey;
}

// The record files of every day and window below the root; their index items.
std::vector<Orvane::RecordFileItem> MakeFiles(const std::string& strRoot) {
  std::vector<Orvane::RecordFileItem> vecItems;
  for (int nDay = 0; nDay < kDays; ++nDay) {
    const std::string strDay = DayKey(nDay);
    for (int nWindow = 0; nWindow < kWindows; ++nWindow) {
      const std::string strFolder = strRoot + "/record/" + strDay + "/" + std::to_string(nWindow);
      Orvane::CreateFolders(strFolder);
      const std::string strPath =
          strFolder + "/" + std::to_string(nWindow) + "_" + strDay + "-080000.mp4";
      if (FILE* pFile = std::fopen(strPath.c_str(), "wb")) {
        std::fputs("record", pFile);
        std::fclose(pFile);
      }
      Orvane::RecordFileItem stItem;
      stItem.m_qwStart = kFirstDay + nDay * 86400 + 8 * 3600;
      stItem.m_qwEnd = stItem.m_qwStart + 600;
      stItem.m_strChannel = std::to_string(nWindow);
      stItem.m_strRecordDiskName = strRoot;
      stItem.m_strRecordName = strPath;
      stItem.m_nRecordType = 1;
      vecItems.push_back(stItem);
    }
  }
  return vecItems;
}

void BM_DeletionThroughTheIndex(benchmark::State& state) {
  setenv("TZ", "UTC", 1);
  tzset();
  int32_t nDeleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string strRoot = TempFolder();
    std::atomic<bool> bExiting{false};
    Orvane::CRecordIndexUpkeep upkeep(strRoot);
    Orvane::CRecordIndex index(upkeep, bExiting);
    index.EnsureFiles();
    const std::vector<Orvane::RecordFileItem> vecItems = MakeFiles(strRoot);
    for (int nDay = 0; nDay < kDays; ++nDay) {
      index.WriteRecordIndex(std::vector<Orvane::RecordFileItem>(
          vecItems.begin() + nDay * kWindows, vecItems.begin() + (nDay + 1) * kWindows));
    }
    Orvane::RecordCleanupLimits limits;
    limits.trunFileCount = 0;  // no limit: the whole 30 days in one pass
    state.ResumeTiming();
    nDeleted = index.WithFileLock(
        [&] { return upkeep.DeleteOldestRecords(limits, {strRoot}, DayKey(kDays)); });
    state.PauseTiming();
    std::filesystem::remove_all(strRoot);
    state.ResumeTiming();
  }
  state.counters["files"] = nDeleted;
}

void BM_UnlinkAlone(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string strRoot = TempFolder();
    const std::vector<Orvane::RecordFileItem> vecItems = MakeFiles(strRoot);
    state.ResumeTiming();
    for (const Orvane::RecordFileItem& stItem : vecItems) {
      unlink(stItem.m_strRecordName.c_str());
      rmdir(stItem.m_strRecordName.substr(0, stItem.m_strRecordName.rfind('/')).c_str());
    }
    state.PauseTiming();
    std::filesystem::remove_all(strRoot);
    state.ResumeTiming();
  }
  state.counters["files"] = kDays * kWindows;
}

}  // namespace

BENCHMARK(BM_DeletionThroughTheIndex)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlinkAlone)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
