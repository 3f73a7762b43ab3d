// A 31-day log query (CLogQuery::Query: the index, every day file of the range, every row
// filtered, the first 4,096 kept) over days of 10,000 rows each, beside loading and walking the
// same 31 files with TinyXML alone in the same run. The files are written once, directly, before
// the timing starts; the time zone is UTC. With every row in range the 4,096-row cap is reached
// in the first day and no later day is read; with 100 rows a day in range every file is read.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CLogQuery.h"
#include "CLogStore.h"

namespace {

constexpr int kDays = 31;
constexpr int kRowsPerDay = 10000;
// 2024-03-01 00:00:00 UTC.
constexpr int64_t kFirstDay = 1709251200;

class CLogFolder {
 public:
  // nInRange: the rows of each day inside March 2024; the others are dated a month before.
  explicit CLogFolder(int nInRange) {
    setenv("TZ", "UTC", 1);
    tzset();
    char acTemplate[] = "/tmp/desktoplogquery-XXXXXX";
    m_strPath = mkdtemp(acTemplate);
    std::string strIndex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogFileInfo>\r\n";
    for (int d = 0; d < kDays; ++d) {
      char szDay[32];
      std::snprintf(szDay, sizeof(szDay), "202403%02d", d + 1);
      strIndex += std::string("\t<RowData date=\"") + szDay + "\" />\r\n";
      std::filesystem::create_directories(m_strPath + "/" + szDay);
      std::ofstream day(m_strPath + "/" + szDay + "/log.xml", std::ios::binary);
      day << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogFileInfo>\r\n";
      for (int r = 0; r < kRowsPerDay; ++r) {
        const int64_t qwTime = r < nInRange ? kFirstDay + d * 86400 + r * 8 : kFirstDay - 40 * 86400 + r * 8;
        day << "\t<RowData user=\"admin\" time=\"" << qwTime
            << "\" option=\"22\" optionInfo=\"192.168.100." << r % 250 << "\" />\r\n";
      }
      day << "</LogFileInfo>\r\n";
      m_vecDays.push_back(m_strPath + "/" + szDay + "/log.xml");
    }
    strIndex += "</LogFileInfo>\r\n";
    std::ofstream(m_strPath + "/LogFileInfo.xml", std::ios::binary) << strIndex;
  }
  ~CLogFolder() { std::filesystem::remove_all(m_strPath); }
  const std::string& Path() const { return m_strPath; }
  const std::vector<std::string>& DayFiles() const { return m_vecDays; }

 private:
  std::string m_strPath;
  std::vector<std::string> m_vecDays;
};

// Every row in the range (the cap is reached in the first day), or 100 rows a day (every day
// file is read whole: 3,100 rows kept).
CLogFolder& Folder(int nInRange) {
  static CLogFolder all(kRowsPerDay);
  static CLogFolder few(100);
  return nInRange == kRowsPerDay ? all : few;
}

void BM_Query31Days(benchmark::State& state) {
  Orvane::CLogStore log(Folder(static_cast<int>(state.range(0))).Path());
  Orvane::CLogQuery query({&log, &log, &log}, [](const std::string& strId) { return strId; });
  const Orvane::LocalDateTime stStart{2024, 3, 1, 0, 0, 0};
  const Orvane::LocalDateTime stEnd{2024, 3, 31, 23, 59, 59};
  for (auto _ : state) {
    query.Query(stStart, stEnd);
    benchmark::DoNotOptimize(query.RowCount());
  }
  state.counters["rows_kept"] = query.RowCount();
  state.counters["rows_read"] = benchmark::Counter(static_cast<double>(kDays) * kRowsPerDay);
}
BENCHMARK(BM_Query31Days)->Arg(kRowsPerDay)->Arg(100)->Unit(benchmark::kMillisecond);

// The floor: parse the same 31 day files and visit each row's time attribute.
void BM_TinyXmlLoadOnly(benchmark::State& state) {
  for (auto _ : state) {
    int64_t qwRows = 0;
    for (const std::string& strPath : Folder(100).DayFiles()) {
      TiXmlDocument document;
      document.LoadFile(strPath.c_str());
      const TiXmlElement* pRoot = document.RootElement();
      for (const TiXmlElement* pRow = pRoot != nullptr ? pRoot->FirstChildElement("RowData") : nullptr;
           pRow != nullptr; pRow = pRow->NextSiblingElement("RowData")) {
        qwRows += pRow->Attribute("time") != nullptr ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(qwRows);
  }
}
BENCHMARK(BM_TinyXmlLoadOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
