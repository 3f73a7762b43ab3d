// The log query and its HTML export without widgets: days and rows of a local date-time range
// (ends inclusive, every row of every listed day, whatever their order), the 4,096-row cap and
// the pages of 50, and the report: a golden file of three rows, read back by Python's html.parser,
// the default name, and a failed write reported as such.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "CLogQuery.h"
#include "CLogStore.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"

using namespace Orvane;

namespace {

const std::map<std::string, std::string> kTexts = {
    {"IDS_OPERATELIST_INDEX", "No."},       {"IDS_OPERATELIST_USER", "User"},
    {"IDS_OPERATELIST_TIME", "Time"},       {"IDS_OPERATELIST_OPERATE", "Operation"},
    {"IDS_OPERATELIST_OPERATE_INFO", "Details"}, {"IDS_DEVICE", "Device "},
    {"IDS_DEVICE_STATE", "state"},          {"IDS_DEVICE_INFO", "Device details"},
    {"IDS_FAULT", "Fault"},                 {"IDS_FAULT_INFO", "Fault details"},
    {"IDS_LOG_TYPE1", "Operation log"},     {"IDS_LOG_TYPE2", "Device log"},
    {"IDS_LOG_TYPE3", "Fault log"},         {"IDS_OUTPUT", " export"},
    {"IDS_TIP_SAVE_SUCCESS", " saved"},     {"IDS_DEVICE_CHANNEL", "Window"},
    {"IDS_CHANNEL", "Channel "},
};

std::string TextOf(const std::string& strId) {
  auto it = kTexts.find(strId);
  if (it != kTexts.end()) return it->second;
  // The code texts: the resource name itself.
  return strId;
}

class LogQueryTest : public ::testing::Test {
 protected:
  void SetUp() override { DesktopTest::PinTimeZoneToUtc(); }

  // A day file written as the store writes it, rows in the order given (for tables of rows too
  // long to write one by one), and the index of these days in the order given.
  void WriteDays(const std::vector<std::pair<std::string, std::vector<LogRow>>>& vecDays) {
    std::string strIndex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LogFileInfo>\n";
    for (const auto& [strDay, vecRows] : vecDays) {
      strIndex += "\t<RowData date=\"" + strDay + "\" />\n";
      ASSERT_TRUE(CreateFolders(m_folder.Sub("log/" + strDay)));
      std::string strDayText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LogFileInfo>\n";
      for (const LogRow& stRow : vecRows) {
        strDayText += "\t<RowData user=\"" + stRow.strUser + "\" time=\"" + std::to_string(stRow.qwTime) +
                      "\" option=\"" + std::to_string(stRow.nOption) + "\" optionInfo=\"" + stRow.strOptionInfo +
                      "\" />\n";
      }
      strDayText += "</LogFileInfo>\n";
      DesktopTest::WriteFile(m_folder.Sub("log/" + strDay + "/log.xml"), strDayText);
    }
    strIndex += "</LogFileInfo>\n";
    DesktopTest::WriteFile(m_folder.Sub("log/LogFileInfo.xml"), strIndex);
  }
  static LogRow Row(int64_t qwTime, int32_t nOption = eLogDeviceAdded, const std::string& strInfo = "x") {
    return LogRow{"admin", qwTime, nOption, strInfo};
  }
  // Rows of 2024-03-d from midnight, one a minute.
  static std::vector<LogRow> Minutes(int nDay, int nRows) {
    std::vector<LogRow> vecRows;
    for (int i = 0; i < nRows; ++i) vecRows.push_back(Row(DesktopTest::UtcTime(2024, 3, nDay, 0, 0, 0) + 60 * i));
    return vecRows;
  }
  std::vector<int64_t> Times() const {
    std::vector<int64_t> vec;
    for (const LogRow& stRow : m_query.Rows()) vec.push_back(stRow.qwTime);
    return vec;
  }

  DesktopTest::CTempFolder m_folder;
  CLogStore m_operation{m_folder.Sub("log")};
  CLogStore m_device{m_folder.Sub("logDevice")};
  CLogStore m_fault{m_folder.Sub("logFault")};
  CLogQuery m_query{{&m_operation, &m_device, &m_fault}, TextOf};
};

constexpr LocalDateTime Day(int nDay, int nHour = 0, int nMinute = 0, int nSecond = 0) {
  return LocalDateTime{2024, 3, nDay, nHour, nMinute, nSecond};
}

}  // namespace

// Both ends are inclusive to the second; rows of other days and outside the range are left out.
TEST_F(LogQueryTest, RangeEndsAreInclusive) {
  const int64_t t0 = DesktopTest::UtcTime(2024, 3, 5, 8, 0, 0);
  m_operation.Write("admin", t0 - 1, eLogUserLogin, "before");
  m_operation.Write("admin", t0, eLogUserLogin, "start");
  m_operation.Write("admin", t0 + 3600, eLogUserLogin, "end");
  m_operation.Write("admin", t0 + 3601, eLogUserLogin, "after");
  m_operation.Write("admin", DesktopTest::UtcTime(2024, 3, 6, 8, 30, 0), eLogUserLogin, "next day");
  ASSERT_TRUE(m_query.Query(Day(5, 8), Day(5, 9)));
  EXPECT_EQ(m_query.QueriedDays(), std::vector<std::string>{"20240305"});
  EXPECT_EQ(Times(), (std::vector<int64_t>{t0, t0 + 3600}));
  // An end before the start reads nothing.
  EXPECT_FALSE(m_query.Query(Day(6), Day(5, 23)));
  EXPECT_EQ(m_query.RowCount(), 0);
  EXPECT_TRUE(m_query.QueriedDays().empty());
}

// The index lists a day after a later one and a day file holds a row written after a later
// one: every listed day of the range and every row of it is read.
TEST_F(LogQueryTest, EveryRowOfEveryListedDayIsFiltered) {
  const int64_t t5 = DesktopTest::UtcTime(2024, 3, 5, 12, 0, 0);
  const int64_t t7 = DesktopTest::UtcTime(2024, 3, 7, 12, 0, 0);
  const int64_t t9 = DesktopTest::UtcTime(2024, 3, 9, 12, 0, 0);
  WriteDays({{"20240305", {Row(t5 + 100), Row(t5 + 7200), Row(t5 + 50)}},
             {"20240309", {Row(t9)}},
             {"20240307", {Row(t7)}}});
  ASSERT_TRUE(m_query.Query(Day(5, 12), Day(7, 23, 59, 59)));
  EXPECT_EQ(m_query.QueriedDays(), (std::vector<std::string>{"20240305", "20240307"}));
  EXPECT_EQ(Times(), (std::vector<int64_t>{t5 + 100, t5 + 7200, t5 + 50, t7}));
  // Only up to 12:01:00 on the 5th: the row at 14:00 is left out, the one after it is kept.
  ASSERT_TRUE(m_query.Query(Day(5, 12), Day(5, 12, 1, 40)));
  EXPECT_EQ(Times(), (std::vector<int64_t>{t5 + 100, t5 + 50}));
}

// The cap: 4,096 rows in index and file order, 82 pages, the last page rows 4,051 to 4,096;
// 50 rows are one page (save only), 51 two (row 51 alone on the second).
TEST_F(LogQueryTest, CapAndPages) {
  struct Case {
    int nRowsDay1;
    int nRowsDay2;
    int32_t nRowCount;
    int32_t nLastPage;
    bool bPaging;
  };
  const Case aCases[] = {{1440, 3000, 4096, 81, true}, {50, 0, 50, 0, false}, {51, 0, 51, 1, true}, {0, 0, 0, 0, false}};
  for (const Case& stCase : aCases) {
    SCOPED_TRACE(stCase.nRowsDay1 + stCase.nRowsDay2);
    std::vector<LogRow> vecDay2 = Minutes(6, std::min(stCase.nRowsDay2, 1440));
    // More than a day of minutes: seconds of the same day.
    for (int i = 1440; i < stCase.nRowsDay2; ++i) vecDay2.push_back(Row(DesktopTest::UtcTime(2024, 3, 6, 0, 0, 0) + i - 1440 + 30));
    WriteDays({{"20240305", Minutes(5, stCase.nRowsDay1)}, {"20240306", vecDay2}});
    ASSERT_TRUE(m_query.Query(Day(1), Day(31, 23, 59, 59)));
    EXPECT_EQ(m_query.RowCount(), stCase.nRowCount);
    EXPECT_EQ(m_query.LastPage(), stCase.nLastPage);
    EXPECT_EQ(m_query.SaveEnabled(), stCase.nRowCount > 0);
    EXPECT_EQ(m_query.PagingEnabled(), stCase.bPaging);
    if (stCase.nRowCount == 0) continue;
    EXPECT_EQ(m_query.Rows().front().qwTime, DesktopTest::UtcTime(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(m_query.Cells(0)[0], "1");
    EXPECT_TRUE(m_query.LastPageButton() == (stCase.nLastPage > 0));
    EXPECT_EQ(m_query.PageBegin(), stCase.nLastPage * 50);
    EXPECT_EQ(m_query.PageEnd(), stCase.nRowCount);
    EXPECT_EQ(m_query.Cells(m_query.PageEnd() - 1)[0], std::to_string(stCase.nRowCount));
  }
}

// The page buttons against the selector's page; previous on page 0 and next on the last do
// nothing.
TEST_F(LogQueryTest, PageButtons) {
  WriteDays({{"20240305", Minutes(5, 120)}});
  ASSERT_TRUE(m_query.Query(Day(5), Day(5, 23, 59, 59)));
  ASSERT_EQ(m_query.LastPage(), 2);
  EXPECT_FALSE(m_query.FirstPage());
  EXPECT_FALSE(m_query.PreviousPage(0));
  EXPECT_TRUE(m_query.NextPage(0));
  EXPECT_EQ(m_query.CurrentPage(), 1);
  EXPECT_TRUE(m_query.SelectPage(2));
  EXPECT_FALSE(m_query.NextPage(2));
  EXPECT_FALSE(m_query.SelectPage(2));
  EXPECT_EQ(m_query.PageBegin(), 100);
  EXPECT_EQ(m_query.PageEnd(), 120);
  EXPECT_TRUE(m_query.PreviousPage(2));
  EXPECT_EQ(m_query.CurrentPage(), 1);
  EXPECT_TRUE(m_query.FirstPage());
  // A type change empties the result without a query; the controls keep their state.
  m_query.SetLogType(CLogQuery::eDevice);
  EXPECT_EQ(m_query.RowCount(), 0);
  EXPECT_TRUE(m_query.PagingEnabled());
  EXPECT_EQ(m_query.Headers()[3], "Device state");
  EXPECT_EQ(m_query.Title(), "Device log export");
}

// The cells: number, user, local time, code text, code text and detail after two spaces; a code
// outside 0 to 63 has empty code texts.
TEST_F(LogQueryTest, CellsOfARow) {
  WriteDays({{"20240305", {LogRow{"op", DesktopTest::UtcTime(2024, 3, 5, 14, 7, 9), eLogManualRecordStop, "Gate"},
                           LogRow{"op", DesktopTest::UtcTime(2024, 3, 5, 14, 7, 10), 70, "odd"}}}});
  ASSERT_TRUE(m_query.Query(Day(5), Day(5, 23, 59, 59)));
  const std::array<std::string, 5> astrCells = m_query.Cells(0);
  EXPECT_EQ(astrCells[0], "1");
  EXPECT_EQ(astrCells[1], "op");
  EXPECT_EQ(astrCells[2], "2024-03-05 14:07:09");
  const std::vector<const char*> vecIds = LogCodeTextIds(eLogManualRecordStop);
  std::string strCode;
  for (const char* pszId : vecIds) strCode += pszId;
  EXPECT_EQ(astrCells[3], strCode);
  EXPECT_EQ(astrCells[4], strCode + "  Gate");
  EXPECT_EQ(m_query.Cells(1)[3], "");
  EXPECT_EQ(m_query.Cells(1)[4], "  odd");
}

// A device row names its window (from 1, as the device manager numbers them) and its device
// channel after the detail; a row without them, or with a window outside the grid or a text that
// is no number, names none. The store writes both for a window and neither without one.
TEST_F(LogQueryTest, ADeviceRowNamesItsWindowAndChannel) {
  const struct {
    const char* pszAttributes;
    const char* pszDetail;
  } aCases[] = {
      {" window=\"0\" channel=\"1\"", "IDS_DEVICE_ONLINE  10.0.0.1  Window 1, Channel 1"},
      {" window=\"107\" channel=\"0\"", "IDS_DEVICE_ONLINE  10.0.0.1  Window 108, Channel 0"},
      {"", "IDS_DEVICE_ONLINE  10.0.0.1"},
      {" window=\"108\" channel=\"1\"", "IDS_DEVICE_ONLINE  10.0.0.1"},
      {" window=\"-1\" channel=\"1\"", "IDS_DEVICE_ONLINE  10.0.0.1"},
      {" window=\"2x\" channel=\"1\"", "IDS_DEVICE_ONLINE  10.0.0.1"},
      {" window=\"2\"", "IDS_DEVICE_ONLINE  10.0.0.1"},
  };
  std::string strDay = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LogFileInfo>\n";
  const int64_t qwTime = DesktopTest::UtcTime(2024, 3, 5, 9, 0, 0);
  for (const auto& stCase : aCases) {
    strDay += "\t<RowData user=\"\" time=\"" + std::to_string(qwTime) +
              "\" option=\"22\" optionInfo=\"10.0.0.1\"" + stCase.pszAttributes + " />\n";
  }
  strDay += "</LogFileInfo>\n";
  ASSERT_TRUE(CreateFolders(m_folder.Sub("logDevice/20240305")));
  ASSERT_TRUE(DesktopTest::WriteFile(m_folder.Sub("logDevice/20240305/log.xml"), strDay));
  ASSERT_TRUE(DesktopTest::WriteFile(m_folder.Sub("logDevice/LogFileInfo.xml"),
                                     "<LogFileInfo><RowData date=\"20240305\" /></LogFileInfo>"));
  m_query.SetLogType(CLogQuery::eDevice);
  ASSERT_TRUE(m_query.Query(Day(5), Day(5, 23, 59, 59)));
  ASSERT_EQ(static_cast<int32_t>(std::size(aCases)), m_query.RowCount());
  for (int32_t r = 0; r < m_query.RowCount(); ++r) {
    EXPECT_EQ(aCases[r].pszDetail, m_query.Cells(r)[4]) << "attributes:" << aCases[r].pszAttributes;
  }

  m_device.Write("", qwTime, eLogDeviceOffline, "10.0.0.2", 4, 3);
  m_device.Write("", qwTime, eLogDeviceOffline, "10.0.0.3");
  std::vector<LogRow> vecRows;
  ASSERT_TRUE(m_device.ReadDay("20240305", vecRows));
  ASSERT_EQ(std::size(aCases) + 2, vecRows.size());
  EXPECT_EQ(4, vecRows[std::size(aCases)].nWindow);
  EXPECT_EQ(3, vecRows[std::size(aCases)].nDevChannel);
  EXPECT_EQ(-1, vecRows.back().nWindow);
  EXPECT_EQ(-1, vecRows.back().nDevChannel);
}

namespace {

// A query whose three rows are those of the golden file.
class LogExportTest : public LogQueryTest {
 protected:
  void SetUp() override {
    LogQueryTest::SetUp();
    WriteDays({{"20240305", {LogRow{"admin", DesktopTest::UtcTime(2024, 3, 5, 8, 0, 0), 0, ""},
                             LogRow{"op &lt;&amp;&quot;", DesktopTest::UtcTime(2024, 3, 5, 14, 7, 9), 3,
                                    "10.0.0.5 &lt;cam &amp; &quot;door&quot;&gt;"}}},
               {"20240306", {LogRow{"admin", DesktopTest::UtcTime(2024, 3, 6, 23, 59, 59), 1,
                                    "Gr\xC3\xBC\xC3\x9F" "e \xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA"}}}});
  }
};

}  // namespace

TEST_F(LogExportTest, ThreeRowsMatchTheGoldenFileAndReadBack) {
  // The code texts of the golden file.
  const std::map<std::string, std::string> mapCodes = {{"0", "Login"}, {"3", "Device added"}, {"1", "Exit"}};
  std::map<std::string, std::string> mapTexts(kTexts.begin(), kTexts.end());
  mapTexts["IDS_OUTPUT"] = " export";
  for (int32_t nCode : {0, 1, 3}) {
    const std::vector<const char*> vecIds = LogCodeTextIds(nCode);
    for (std::size_t i = 0; i < vecIds.size(); ++i) {
      mapTexts[vecIds[i]] = i == 0 ? mapCodes.at(std::to_string(nCode)) : "";
    }
  }
  CLogQuery query({&m_operation, &m_device, &m_fault}, [&](const std::string& strId) {
    auto it = mapTexts.find(strId);
    return it == mapTexts.end() ? strId : it->second;
  });
  ASSERT_TRUE(query.Query(Day(5), Day(6, 23, 59, 59)));
  ASSERT_EQ(query.RowCount(), 3);
  const std::string strGolden = DesktopTest::ReadFile(std::string(ORVANE_TEST_DATA) + "/logquery/export-three-rows.htm");
  EXPECT_EQ(LogHtmlReport(query), strGolden);

  const std::string strPath = m_folder.Sub("out/report.htm");
  ASSERT_TRUE(CreateFolders(m_folder.Sub("out")));
  DesktopTest::WriteFile(strPath, "an older file of that name");
  ASSERT_TRUE(WriteLogHtml(strPath, query));
  EXPECT_EQ(DesktopTest::ReadFile(strPath), strGolden);

  KESTO_NEEDS(std::system("python3 -c 'import html.parser' 2>/dev/null") == 0, "python3");
  const std::string strCommand =
      "python3 " + std::string(ORVANE_TEST_DATA) + "/logquery/read_report.py '" + strPath + "'";
  FILE* pPipe = ::popen(strCommand.c_str(), "r");
  ASSERT_NE(pPipe, nullptr);
  std::string strOut;
  char szBuffer[4096];
  while (std::size_t n = std::fread(szBuffer, 1, sizeof(szBuffer), pPipe)) strOut.append(szBuffer, n);
  ASSERT_EQ(::pclose(pPipe), 0);
  std::vector<std::string> vecExpected{"title\t" + query.Title(), "row"};
  for (const std::string& strHeader : query.Headers()) vecExpected.push_back("th\t" + strHeader);
  for (int32_t r = 0; r < query.RowCount(); ++r) {
    vecExpected.push_back("row");
    for (const std::string& strCell : query.Cells(r)) vecExpected.push_back("td\t" + strCell);
  }
  std::vector<std::string> vecLines;
  std::istringstream stream(strOut);
  for (std::string strLine; std::getline(stream, strLine);) vecLines.push_back(strLine);
  EXPECT_EQ(vecLines, vecExpected);
  EXPECT_EQ(query.Cells(1)[1], "op <&\"");
}

// An empty result still gives the header lines and an empty table; a file that cannot be
// created is reported; the default name carries the local date and time.
TEST_F(LogExportTest, EmptyReportFailedWriteAndDefaultName) {
  m_query.SetLogType(CLogQuery::eFault);
  const std::string strReport = LogHtmlReport(m_query);
  EXPECT_NE(strReport.find("<title>Fault log export</title>"), std::string::npos);
  EXPECT_NE(strReport.find("      </tr></thead>\r\n    </table>"), std::string::npos);
  EXPECT_EQ(strReport.find("<td>"), std::string::npos);
  EXPECT_FALSE(WriteLogHtml(m_folder.Sub("missing/folder/report.htm"), m_query));
  EXPECT_EQ(LogHtmlDefaultName(m_query.Title(), DesktopTest::UtcTime(2024, 3, 5, 14, 7, 9)),
            "Fault log export2024-03-05 14-07-09.htm");
}
