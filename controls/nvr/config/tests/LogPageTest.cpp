/*
 * Checks the path of a device's log records from query to export: the query condition, paged
 * fetching, the detail text of a row, and the HTML file. Records come from one small builder, and
 * a text lookup stands in for the language file, so expected strings can be written out by hand.
 * The query tests feed records and result codes to a fake device, then read counters and rows from
 * a query object that keeps its state between calls. The export tests write into a temporary
 * folder and read the bytes back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "KestoTestEnvironment.h"
#include "LogPage.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::FormatLogDetail;
using NvrConfig::LogQueryTypes;

// The defaults describe one fixed user, address and 14-digit time, so a case names just the codes
// and the detail number it is about, and other tests can spell out the expected texts literally.
LogQueryEntry Entry(uint32_t dwMajor, uint32_t dwMinor, uint32_t dwDetail, const char* pszUser = "admin",
                    const char* pszAddress = "192.168.1.5", const char* pszTime = "20170327083027") {
  // Zeroing the entry first matters for the copies below: strncpy with size minus one never
  // touches the last byte, so each text field stays terminated even when the source is too long.
  LogQueryEntry stEntry{};
  stEntry.m_dwMajorType = dwMajor;
  stEntry.m_dwMinorType = dwMinor;
  stEntry.m_dwDetailInfo = dwDetail;
  std::strncpy(stEntry.m_szUserName, pszUser, sizeof stEntry.m_szUserName - 1);
  std::strncpy(stEntry.m_szUserIP, pszAddress, sizeof stEntry.m_szUserIP - 1);
  std::strncpy(stEntry.m_szLogTime, pszTime, sizeof stEntry.m_szLogTime - 1);
  return stEntry;
}

// The language file's texts as a test sets them: each event name is "E" + its code.
std::string Text(const char* pszKey) {
  // The map is searched before the event table. These captions get real words because the tests
  // compare them in finished rows and table headings.
  static const std::map<std::string, std::string> kTexts = {
      {"IDS_CHANNEL", "通道"}, {"IDS_ALARMIN", "报警输入"}, {"IDS_ALARMOUT", "报警输出"},
      {"IDS_INFO_LOG_DISKGROUP_NAME", "盘组"}, {"IDS_IDNO", "序号"}, {"IDS_TIME", "时间"}, {"IDS_DETAIL", "详细"}};
  auto it = kTexts.find(pszKey);
  if (it != kTexts.end()) return it->second;
  // An event key is traced back to its code through the product's own table, so code 5 reads "E5".
  // An expected text therefore shows which event was looked up, without depending on real
  // translations.
  for (const NvrConfig::tagLogEvent& stEvent : NvrConfig::LogEventTable())
    if (std::strcmp(stEvent.pszKey, pszKey) == 0) return "E" + std::to_string(stEvent.dwCode);
  // A key found in neither place gives an empty text.
  return {};
}

// Spot checks at chosen positions of the tables: an entry moved, added or dropped before one of
// these indexes shifts the values and fails here.
TEST(LogPageTest, EventTableAndQueryTypes) {
  const auto& aEvents = NvrConfig::LogEventTable();
  EXPECT_EQ(aEvents[0].dwCode, 1u);
  EXPECT_STREQ(aEvents[0].pszKey, "IDS_INFO_LOG_QUERYTYPE_001");
  // Indexes 49 and 50 sit on either side of a jump in the string ids, from 4750 to 6010, so an id
  // can't be computed from the position.
  EXPECT_EQ(aEvents[49].dwStringId, 4750u);
  EXPECT_EQ(aEvents[50].dwStringId, 6010u);
  EXPECT_EQ(aEvents[54].dwCode, 705u);
  EXPECT_EQ(NvrConfig::FindLogEvent(203)->dwStringId, 4730u);
  // An unknown code yields a null pointer, so callers have to test the result before they read a
  // field from it.
  EXPECT_EQ(NvrConfig::FindLogEvent(999), nullptr);
  EXPECT_EQ(LogQueryTypes()[0].dwMajorType, 8u);
  EXPECT_EQ(LogQueryTypes()[7].dwMajorType, 7u);
  // The start lies later than the stop on purpose: 2026-12-16 00:00:00 against 2026-12-15
  // 23:59:59. Each becomes 14 digits with months, days and times padded to two places.
  const LogQueryPara stCondition =
      NvrConfig::BuildLogCondition(3, {2026, 12, 16, 0, 0, 0}, {2026, 12, 15, 23, 59, 59});
  EXPECT_EQ(stCondition.m_dwMajorType, 3u);
  EXPECT_STREQ(stCondition.m_szStartTime, "20261216000000");
  // A start after the end goes as it is.
  EXPECT_STREQ(stCondition.m_szStopTime, "20261215235959");
  // One sum covers three words that the builder is expected to leave at 0; a stray value in one of
  // them shows up here.
  EXPECT_EQ(stCondition.m_dwQueryMode + stCondition.m_dwMinorType + stCondition.m_dwChannel, 0u);
}

TEST(LogPageTest, DetailTextPerClass) {
  // The record operation names below are expected in Chinese and do not come from the lookup
  // passed in, so the resource language has to be set before the first text is formatted.
  NvrCommon::SetResourceLanguage(0);
  struct tagCase {
    LogQueryEntry stEntry;
    std::string strText;
  };
  // The major type picks the layout: 1 to 4 and 7 start with the user and address, 5, 6 and 9
  // start with the event name, and 8 and 12 give no text. Detail numbers count from 0 and are
  // shown from 1, so detail 2 reads channel 3. An empty address drops its brackets too, and an
  // unknown code leaves the name empty but keeps the separators.
  const tagCase kCases[] = {
      {Entry(1, 5, 0), "admin[192.168.1.5] - E5"},
      {Entry(1, 2, 2), "admin[192.168.1.5] - E2 - 通道3"},
      {Entry(2, 113, 0, "op", ""), "op - E113 - 报警输出1"},
      {Entry(2, 114, 1), "admin[192.168.1.5] - E114 - 报警输入2"},
      {Entry(4, 304, 0), "admin[192.168.1.5] - E304"},
      {Entry(7, 999, 0), "admin[192.168.1.5] - "},
      // Record operations: the name from the control's own string table, always the channel.
      {Entry(3, 201, 0), "admin[192.168.1.5] - 启动手动录像 - 通道1"},
      {Entry(3, 999, 3), "admin[192.168.1.5] -  - 通道4"},
      {Entry(5, 403, 0), "E403 - 报警输入1"},
      {Entry(5, 401, 4), "E401 - 通道5"},
      {Entry(6, 502, 1), "E502 - 盘组2"},
      {Entry(6, 505, 0), "E505 - 通道1"},
      {Entry(6, 501, 0), "E501"},
      {Entry(9, 701, 0), "E701 - 通道1"},
      {Entry(9, 999, 0), " - 通道1"},
      {Entry(8, 1, 0), ""},
      {Entry(12, 1, 0), ""},
  };
  for (const tagCase& stCase : kCases)
    EXPECT_EQ(FormatLogDetail(stCase.stEntry, &Text), stCase.strText)
        << stCase.stEntry.m_dwMajorType << "/" << stCase.stEntry.m_dwMinorType;
  // The largest detail number does not wrap.
  EXPECT_EQ(FormatLogDetail(Entry(9, 701, 0xFFFFFFFFu), &Text), "E701 - 通道4294967296");
  // The 14 digits of the default time are cut as 4-2-2-2-2-2 and joined with separators.
  EXPECT_EQ(NvrConfig::LogTimeText(Entry(1, 1, 0)), "2017-03-27 08:30:27");
  // Fields filled to their last byte are read up to their end.
  LogQueryEntry stFull = Entry(1, 1, 0);
  // Filling the whole array overwrites the terminator that the zeroed entry had. The reader must
  // stop at the field's size, 32 bytes for the name and 16 for the address, and not search on for
  // a zero byte.
  std::memset(stFull.m_szUserName, 'u', sizeof stFull.m_szUserName);
  std::memset(stFull.m_szUserIP, '1', sizeof stFull.m_szUserIP);
  EXPECT_EQ(FormatLogDetail(stFull, &Text), std::string(32, 'u') + "[" + std::string(16, '1') + "] - E1");
}

// Keeps one query object for a whole test, so results and the current page carry over from one
// step to the next, as they would in an open dialog.
class LogQueryTest : public ConfigFixture {
 protected:
  // Each record carries its own index as the detail number; the other fields are the same for all
  // of them.
  void QueueEntries(int nCount) {
    for (int n = 0; n < nCount; ++n) fake.QueueLogEntry(Entry(1, 5, static_cast<uint32_t>(n)));
  }
  NvrConfig::CLogQuery query;
};

// Covers the edges of paging: no record, one page exactly full, and one record more than a page
// holds.
TEST_F(LogQueryTest, PagesOfTwentyRows) {
  struct tagCase {
    int nRecords, nPages;
    const char* pszCounter;
  };
  // The same query object runs all three cases, so each query has to replace the earlier result:
  // the third reports 21, not 41. Pages round up, 21 records making 2. The loop must end with the
  // 21-record case because the steps after it page through that result.
  for (const tagCase& stCase : {tagCase{0, 0, "0/0"}, tagCase{20, 1, "1/1"}, tagCase{21, 2, "1/2"}}) {
    QueueEntries(stCase.nRecords);
    EXPECT_EQ(query.Query(fake, kUser, LogQueryPara{}), static_cast<std::size_t>(stCase.nRecords));
    EXPECT_EQ(query.PageCount(), stCase.nPages);
    EXPECT_EQ(query.CounterText(), stCase.pszCounter);
    EXPECT_EQ(query.PagingEnabled(), stCase.nRecords > 0);
    EXPECT_EQ(query.PageRows(&Text).size(), static_cast<std::size_t>(std::min(stCase.nRecords, 20)));
  }
  // On page 0 "<" and "<<" do nothing; ">" moves to the last page, which holds record 21 alone.
  EXPECT_FALSE(query.PreviousPage());
  // The page moves return whether the page changed, so a move to the page already shown gives
  // false.
  EXPECT_FALSE(query.FirstPage());
  EXPECT_TRUE(query.NextPage());
  std::vector<NvrConfig::tagLogRow> vecRows = query.PageRows(&Text);
  ASSERT_EQ(vecRows.size(), 1u);
  // Row numbers run on across pages: the single row of the second page is number 21, not 1.
  EXPECT_EQ(vecRows[0].strNumber, "21");
  EXPECT_EQ(vecRows[0].strTime, "2017-03-27 08:30:27");
  EXPECT_EQ(query.CounterText(), "2/2");
  EXPECT_FALSE(query.NextPage());
  EXPECT_FALSE(query.LastPage());
  EXPECT_TRUE(query.FirstPage());
  EXPECT_TRUE(query.LastPage());
  // The page index counts from 0 while the counter text counts from 1, so index 1 is shown as
  // "2/2".
  EXPECT_EQ(query.CurrentPage(), 1);
  // Every query call ended with its disconnect.
  EXPECT_EQ(fake.CallsOf("KestoCIU_HistoryLogQueryDisconnect").size(), 3u);
}

// Follows one query object through a refused connect, a fetch that breaks off, a reset and an
// endless device, counting at the end which of them disconnected.
TEST_F(LogQueryTest, FailuresResetAndTheCap) {
  // A failed connect: an empty result, nothing more asked.
  QueueEntries(3);
  // A nonzero result stands for failure; the query must then stop before it asks for a first
  // record.
  fake.QueueResult("KestoCIU_HistoryLogQueryConnect", 20);
  EXPECT_EQ(query.Query(fake, kUser, LogQueryPara{}), 0u);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_HistoryLogQueryNext").empty());
  EXPECT_EQ(query.CounterText(), "0/0");
  // A failing next ends the fetch with what came so far.
  fake.QueueResult("KestoCIU_HistoryLogQueryNext", 0);
  fake.QueueResult("KestoCIU_HistoryLogQueryNext", 0);
  // Two successes and then a failure: the two records already fetched are kept and counted, and
  // the error does not discard them.
  fake.QueueResult("KestoCIU_HistoryLogQueryNext", 19);
  EXPECT_EQ(query.Query(fake, kUser, LogQueryPara{}), 2u);
  // After a reload of the dialog nothing of the earlier result is left to show or export.
  query.Reset();
  EXPECT_TRUE(query.Records().empty());
  EXPECT_EQ(query.CounterText(), "0/0");
  // With no pages at all, moving forward has to be refused instead of stepping to an index that
  // has no records.
  EXPECT_FALSE(query.NextPage());
  // A device that never stops sending: the fetch ends at the cap.
  QueueEntries(static_cast<int>(NvrConfig::kMaxLogRecords) + 5);
  // Five more records are queued than the cap allows, so a result equal to the cap shows that the
  // limit ended the fetch and not the end of the data.
  EXPECT_EQ(query.Query(fake, kUser, LogQueryPara{}), NvrConfig::kMaxLogRecords);
  // Only the queries whose connect succeeded are disconnected.
  EXPECT_EQ(fake.CallsOf("KestoCIU_HistoryLogQueryDisconnect").size(), 2u);
}

// Gives each test its own folder, created before it and removed with its contents afterwards.
class LogExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time in
    // different processes out of each other's folders.
    m_folder = std::filesystem::temp_directory_path() /
               ("nvrlog-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  // Binary mode returns the bytes as written, which the CR LF checks rely on. A file that can't be
  // opened reads as an empty text, so tests check that the write succeeded first.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::filesystem::path m_folder;
};

// The address in the name comes from the device: whatever it reports, the name stays one file.
TEST(LogExportNameTest, TheDevicesAddressBecomesOneFileName) {
  // Letters, digits, dots and hyphens stay, other characters become one underscore each, and a
  // leading dot is replaced too: ".." turns into "_." and, with the suffix, into "_._log.htm". An
  // empty address falls back to "device".
  const std::pair<const char*, const char*> aCases[] = {
      {"192.168.1.10", "192.168.1.10_log.htm"},
      {"nvr-1.example", "nvr-1.example_log.htm"},
      {"../../../x/p", "_._.._.._x_p_log.htm"},
      {"/etc/passwd", "_etc_passwd_log.htm"},
      {"..", "_._log.htm"},
      {"a\\b c\n", "a_b_c__log.htm"},
      {"", "device_log.htm"},
  };
  for (const auto& [pszAddress, pszName] : aCases) {
    SCOPED_TRACE(pszAddress);
    const std::string strName = NvrConfig::DefaultLogFileName(pszAddress);
    EXPECT_EQ(strName, pszName);
    // A path's file name equals the whole path only when it has no folder part. That matters when
    // the name is joined to a folder, since joining an absolute path would discard the folder.
    EXPECT_EQ(std::filesystem::path(strName).filename().string(), strName);
  }
}

TEST_F(LogExportTest, WritesEscapedUtf8WithCrLf) {
  // The first user name holds the characters HTML treats specially. Its event, code 304, is found
  // under major type 1 as well, so the name depends on the code alone.
  const std::vector<LogQueryEntry> vecRecords = {Entry(1, 304, 0, "<b>&", "10.0.0.2"), Entry(6, 505, 1)};
  const std::filesystem::path path = m_folder / NvrConfig::DefaultLogFileName("192.168.1.10");
  EXPECT_EQ(path.filename(), "192.168.1.10_log.htm");
  ASSERT_TRUE(NvrConfig::WriteLogHtml(path.string(), "192.168.1.10", vecRecords, &Text));
  const std::string strFile = Read(path);
  // Searching backwards from position 0 can match only at the start, so this tests the file's
  // beginning without scanning the rest.
  EXPECT_EQ(strFile.rfind("<html>\r\n  <head>\r\n    <meta charset=\"utf-8\">\r\n    <title>192.168.1.10</title>\r\n", 0), 0u);
  EXPECT_NE(strFile.find("        <th width=60>序号</th>\r\n"), std::string::npos);
  EXPECT_NE(strFile.find("        <td>&lt;b&gt;&amp;[10.0.0.2] - E304</td>\r\n"), std::string::npos);
  EXPECT_NE(strFile.find("        <td>2</td>\r\n        <td>2017-03-27 08:30:27</td>\r\n        <td>E505 - 通道2</td>\r\n"),
            std::string::npos);
  // The closing lines are 14, 11 and 7 bytes long, 32 together; the file ends right after the last
  // tag with no line break.
  EXPECT_EQ(strFile.substr(strFile.size() - 32), "    </table>\r\n  </body>\r\n</html>");

  // Python's HTML parser sees the user's "<b>&" as text of its cell, not as a tag.
  const bool bPython = std::system("python3 -c 'import html.parser' >/dev/null 2>&1") == 0;
  // Stands after the checks on the raw bytes, which need no Python.
  KESTO_NEEDS(bPython, "python3 with html.parser");
  const std::filesystem::path script = m_folder / "cells.py";
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // script is complete before Python starts. Only td cells are collected, three to a row, so index
  // 2 is the detail of the first record; heading cells don't count.
  std::ofstream(script) << "import html.parser, sys\n"
                           "class P(html.parser.HTMLParser):\n"
                           "    cells=[]; tags=[]; inside=False\n"
                           "    def handle_starttag(self, t, a):\n"
                           "        self.tags.append(t); self.inside = t == 'td'\n"
                           "        if self.inside: self.cells.append('')\n"
                           "    def handle_endtag(self, t): self.inside = False\n"
                           "    def handle_data(self, d):\n"
                           "        if self.inside: self.cells[-1] += d\n"
                           "p=P(convert_charrefs=True); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                           "assert 'b' not in p.tags, p.tags\n"
                           "print(p.cells[2])\n";
  const std::filesystem::path out = m_folder / "cells.txt";
  // The script's own assertion makes Python exit with a nonzero status, so a "b" tag in the page
  // fails here before the output is compared.
  ASSERT_EQ(std::system(("python3 " + script.string() + " " + path.string() + " > " + out.string()).c_str()), 0);
  EXPECT_EQ(Read(out), "<b>&[10.0.0.2] - E304\n");
}

// An empty result still gives a complete page with its heading row, while a target in a folder
// that doesn't exist reports false; the writer is not expected to create the folder.
TEST_F(LogExportTest, EmptyResultAndUnwritableFile) {
  const std::filesystem::path path = m_folder / "empty.htm";
  ASSERT_TRUE(NvrConfig::WriteLogHtml(path.string(), "1.2.3.4", {}, &Text));
  const std::string strFile = Read(path);
  EXPECT_EQ(strFile.find("<td>"), std::string::npos);
  EXPECT_NE(strFile.find("      </tr></thead>\r\n    </table>"), std::string::npos);
  EXPECT_FALSE(NvrConfig::WriteLogHtml((m_folder / "missing" / "x.htm").string(), "1.2.3.4", {}, &Text));
}

}  // namespace
}  // namespace NvrConfigTest
