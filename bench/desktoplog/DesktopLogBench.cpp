// Rows per second written into one day of a desktop log (CLogStore::Write: the index checked, the
// row put into the day file in place) when the day already holds 1,000, 10,000 and 100,000 rows,
// beside a plain append of the same row text to a file (open, append, close per row) in the same
// run. The day files of the given sizes are made once, directly, and the store's first row into
// the day (a whole load and write) is left out of the timing. At the end the run prints what a
// row into the day of 100,000 rows costs over one into the day of 1,000: near 1 when a row's cost
// does not grow with the day.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CLogStore.h"

namespace {

// A row like the ones the live view writes: code 22 with a device address.
constexpr const char* kUser = "admin";
constexpr int32_t kOption = 22;
constexpr const char* kInfo = "192.168.100.123";
// 2024-05-06 12:00:00 UTC: every row of the run falls on that day in any zone.
constexpr int64_t kTime = 1714996800;

std::string RowText() {
  return "\t<RowData user=\"" + std::string(kUser) + "\" time=\"" + std::to_string(kTime) +
         "\" option=\"" + std::to_string(kOption) + "\" optionInfo=\"" + kInfo + "\" />\r\n";
}

class CBenchFolder {
 public:
  CBenchFolder() {
    char acTemplate[] = "/tmp/desktoplog-XXXXXX";
    m_strPath = mkdtemp(acTemplate);
  }
  ~CBenchFolder() { std::filesystem::remove_all(m_strPath); }
  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

// A log folder whose one day already holds nRows rows.
void MakeDay(const std::string& strLogFolder, int64_t nRows) {
  std::filesystem::create_directories(strLogFolder);
  // The day key of kTime in the local zone, as the store forms it.
  const std::time_t t = kTime;
  std::tm stLocal{};
  localtime_r(&t, &stLocal);
  char acDay[32];
  std::snprintf(acDay, sizeof acDay, "%d%02d%02d", stLocal.tm_year + 1900, stLocal.tm_mon + 1,
                stLocal.tm_mday);
  const std::string strDay = acDay;
  std::filesystem::create_directories(strLogFolder + "/" + strDay);
  FILE* pIndex = std::fopen((strLogFolder + "/LogFileInfo.xml").c_str(), "wb");
  std::fprintf(pIndex,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogFileInfo>\r\n\t<RowData "
               "date=\"%s\" />\r\n</LogFileInfo>\r\n",
               strDay.c_str());
  std::fclose(pIndex);
  FILE* pDay = std::fopen((strLogFolder + "/" + strDay + "/log.xml").c_str(), "wb");
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogFileInfo>\r\n", pDay);
  const std::string strRow = RowText();
  for (int64_t i = 0; i < nRows; ++i) std::fputs(strRow.c_str(), pDay);
  std::fputs("</LogFileInfo>\r\n", pDay);
  std::fclose(pDay);
}

void BM_LogStoreRowIntoDay(benchmark::State& state) {
  CBenchFolder folder;
  const std::string strLogFolder = folder.Path() + "/config/db/logDevice";
  MakeDay(strLogFolder, state.range(0));
  Orvane::CLogStore log(strLogFolder);
  // The first row of a run into a day loads the day file whole (which repairs one that a power
  // cut left short) and writes it whole; the rows timed are the ones after it.
  log.Write(kUser, kTime, kOption, kInfo);
  for (auto _ : state) log.Write(kUser, kTime, kOption, kInfo);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("rows/s into a day of " + std::to_string(state.range(0)) + " rows");
}

void BM_PlainAppendOfTheRow(benchmark::State& state) {
  CBenchFolder folder;
  const std::string strPath = folder.Path() + "/append.txt";
  {
    // The same starting size as the day file.
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    const std::string strRow = RowText();
    for (int64_t i = 0; i < state.range(0); ++i) std::fputs(strRow.c_str(), pFile);
    std::fclose(pFile);
  }
  const std::string strRow = RowText();
  for (auto _ : state) {
    const int hFile = open(strPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    benchmark::DoNotOptimize(write(hFile, strRow.data(), strRow.size()));
    close(hFile);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("rows/s appended to a file of " + std::to_string(state.range(0)) + " rows");
}

}  // namespace

// Rows per second by the wall clock: a write waits for the file system, not only for the CPU.
BENCHMARK(BM_LogStoreRowIntoDay)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainAppendOfTheRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace {

// The console report, keeping the real time per row of every run by function and argument.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& vecRuns) override {
    for (const Run& run : vecRuns) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      m_mapTimes[{run.run_name.function_name, run.run_name.args}] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(vecRuns);
  }

  // The time at 100,000 rows over the time at 1,000 rows of one benchmark; false when either did
  // not run (a filter).
  bool Ratio(const std::string& strFunction, double& dRatio, double& dSmall, double& dLarge) const {
    const auto itSmall = m_mapTimes.find({strFunction, "1000"});
    const auto itLarge = m_mapTimes.find({strFunction, "100000"});
    if (itSmall == m_mapTimes.end() || itLarge == m_mapTimes.end() || itSmall->second <= 0) return false;
    dSmall = itSmall->second;
    dLarge = itLarge->second;
    dRatio = dLarge / dSmall;
    return true;
  }

 private:
  std::map<std::pair<std::string, std::string>, double> m_mapTimes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* pszFunction : {"BM_LogStoreRowIntoDay", "BM_PlainAppendOfTheRow"}) {
    double dRatio = 0;
    double dSmall = 0;
    double dLarge = 0;
    if (reporter.Ratio(pszFunction, dRatio, dSmall, dLarge)) {
      std::printf("%s: a row at 100,000 rows / a row at 1,000 rows = %.2f (%.2f us / %.2f us)\n",
                  pszFunction, dRatio, dLarge, dSmall);
    }
  }
  return 0;
}
