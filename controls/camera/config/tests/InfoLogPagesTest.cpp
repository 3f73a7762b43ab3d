// The information pages by device type, the status poll, and the log page's query, paging,
// refresh and export (the HTML read back by Python's html.parser).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CFakeCiu.h"
#include "CameraFixture.h"
#include "InfoPagesModel.h"
#include "KestoTestEnvironment.h"
#include "LogPageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Checks what the information and log pages derive from raw data. DeviceInfoOf and StateWithRates
// write values at fixed byte offsets of block images, and the model functions must turn them into
// the expected texts and rows. In the log tests Queue fills a fake unit, Query takes its records
// into the page, and paging, refresh and export then work on that held result without another
// query. The main export test writes a real file and has python3 parse it, so that the escaping is
// judged by an HTML parser and not by comparing markup.
std::vector<uint8_t> DeviceInfoOf(int32_t nType, uint8_t byChannels) {
  std::vector<uint8_t> vecInfo(148, 0);
  Set32(vecInfo, 0, 1);
  Set32(vecInfo, 4, nType);
  SetText(vecInfo, 8, 32, "IPC-X1");
  Set32(vecInfo, 40, 0x1A2B);
  SetText(vecInfo, 44, 32, "HW 1.2");
  SetText(vecInfo, 76, 32, "V3.4.5");
  SetText(vecInfo, 108, 32, "ENC 7");
  // One-byte counts at offsets 140 to 146. The tests below tie index 2 to field 8 ("2"), index 5
  // to field 11 ("4") and index 6, at byte 146, to the voice text of field 12, so changing the
  // order or a value here changes those expectations.
  const uint8_t abyCounts[7] = {byChannels, 1, 2, 3, 0, 4, 1};
  for (int n = 0; n < 7; ++n) vecInfo[140 + n] = abyCounts[n];
  return vecInfo;
}

// Each triple fills one channel in two tables: the first two values go to bytes 4 and 8 of its
// 36-byte record (records start at offset 4), the third to byte 4 of its 8-byte record (records
// start at 584). Channel 1 thus lands at 44, 48 and 596. The block ends at 584 + 8 * 16 = 712, so
// a list may hold at most 16 triples.
std::vector<uint8_t> StateWithRates(std::initializer_list<std::array<int32_t, 3>> listRates) {
  std::vector<uint8_t> vecState(712, 0);
  Set32(vecState, 0, 1);
  int32_t c = 0;
  for (const auto& anRates : listRates) {
    Set32(vecState, 4 + 36 * c + 4, anRates[0]);
    Set32(vecState, 4 + 36 * c + 8, anRates[1]);
    Set32(vecState, 584 + 8 * c + 4, anRates[2]);
    ++c;
  }
  return vecState;
}

// The type decides which fields are hidden, not what they hold: the text checks run for both
// types, so field 5 must read "ENC 7" for 116 too, although its edit 675 is hidden there. Edit and
// label numbers run in step with the field index, from 670 and 7431.
TEST(InfoBasePageTest, FieldsAndWhatType116Hides) {
  std::vector<uint8_t> vecSettings(1828, 0);
  SetWideText(vecSettings, Device::kTitle + Title::kText, Title::kTextChars, Title::kMaxChars, u"门口 camera");
  struct {
    int32_t nType;
    std::vector<int32_t> vecHiddenEdits;
  } const aCases[] = {{113, {680}}, {116, {675, 676, 677, 678, 679, 680, 681, 682}}};
  for (const auto& c : aCases) {
    const auto vecFields = InfoBaseFields(DeviceInfoOf(c.nType, 1), vecSettings);
    ASSERT_EQ(vecFields.size(), 13u);
    std::vector<int32_t> vecHidden;
    for (std::size_t i = 0; i < vecFields.size(); ++i) {
      EXPECT_EQ(vecFields[i].nEdit, 670 + static_cast<int32_t>(i));
      EXPECT_EQ(vecFields[i].nLabel, 7431 + static_cast<int32_t>(i));
      if (vecFields[i].bHidden) vecHidden.push_back(vecFields[i].nEdit);
    }
    EXPECT_EQ(vecHidden, c.vecHiddenEdits) << c.nType;
    EXPECT_EQ(vecFields[0].strText, "门口 camera");
    EXPECT_EQ(vecFields[1].strText, "IPC-X1");
    // The number 0x1A2B is shown as hexadecimal in capitals, padded with zeros to eight digits.
    EXPECT_EQ(vecFields[2].strText, "00001A2B");
    EXPECT_EQ(vecFields[5].strText, "ENC 7");
    EXPECT_EQ(vecFields[8].strText, "2");   // alarm inputs
    EXPECT_EQ(vecFields[11].strText, "4");  // SPOT outputs
    EXPECT_STREQ(vecFields[12].pszTextKey, "IDS_INFO_BASE_VOICESUPPORT_01");
  }
  std::vector<uint8_t> vecNoVoice = DeviceInfoOf(113, 1);
  // Byte 146 is the last of the counts; going from 1 to 0 switches field 12 to its other text key.
  vecNoVoice[146] = 0;
  EXPECT_STREQ(InfoBaseFields(vecNoVoice, vecSettings)[12].pszTextKey, "IDS_INFO_BASE_VOICESUPPORT_02");
}

// Each column ending in 2 is derived from its neighbour ending in 1: the expected pairs follow
// rate * 3600 / 8192 in whole numbers, so 4096 gives 1800, 2048 gives 900 and 1 gives 0, and a
// negative rate keeps its sign. The CHILDML columns take the triple's second value and the
// VGA_CHILDML columns its third; 116 lacks the former pair, 122 the latter.
TEST(DeviceStatusPageTest, ColumnsAndCellsByDeviceType) {
  const auto vecState = StateWithRates({{4096, 1, 2048}, {1, 8192, -4096}});
  struct {
    int32_t nType;
    std::vector<std::string> vecKeys;  // the suffixes after IDS_INFO_DEVICESTATUS_LISTCOLUMN_
    std::vector<std::string> vecFirstRow, vecSecondRow;
  } const aCases[] = {
      {113,
       {"TD", "ZML1", "ZML2", "VGA_CHILDML1", "VGA_CHILDML2", "CHILDML1", "CHILDML2"},
       {"1", "4096", "1800", "2048", "900", "1", "0"},
       {"2", "1", "0", "-4096", "-1800", "8192", "3600"}},
      {116, {"TD", "ZML1", "ZML2", "VGA_CHILDML1", "VGA_CHILDML2"}, {"1", "4096", "1800", "2048", "900"},
       {"2", "1", "0", "-4096", "-1800"}},
      {122, {"TD", "ZML1", "ZML2", "CHILDML1", "CHILDML2"}, {"1", "4096", "1800", "1", "0"},
       {"2", "1", "0", "8192", "3600"}},
  };
  for (const auto& c : aCases) {
    std::vector<std::string> vecKeys;
    for (const auto& stColumn : StatusColumns(c.nType))
      vecKeys.push_back(std::string(stColumn.pszKey).substr(std::strlen("IDS_INFO_DEVICESTATUS_LISTCOLUMN_")));
    EXPECT_EQ(vecKeys, c.vecKeys) << c.nType;
    const auto vecRows = StatusCells(DeviceInfoOf(c.nType, 2), vecState);
    ASSERT_EQ(vecRows.size(), 2u);
    EXPECT_EQ(vecRows[0], c.vecFirstRow) << c.nType;
    EXPECT_EQ(vecRows[1], c.vecSecondRow) << c.nType;
  }
  // The number of rows comes from the channel count in the device information, not from the state
  // block, which still has two filled records here.
  EXPECT_TRUE(StatusCells(DeviceInfoOf(113, 0), vecState).empty());
  // At most the 16 records of the state block.
  EXPECT_EQ(StatusCells(DeviceInfoOf(113, 40), vecState).size(), 16u);
}

class StatusPollTest : public CameraFixture {};

// Tick returns true just when it has read a new state. The hidden call must not reach the camera
// at all, which the read counter shows.
TEST_F(StatusPollTest, ReadsOnlyWhileVisibleAndKeepsTheStateOnFailure) {
  OpenGroups(CameraOfType(113), {8});
  camera.SetBlock(eBlock::eDeviceState, StateWithRates({{512, 0, 0}}));
  EXPECT_FALSE(CStatusPoll::Tick(camera, mirror, 3, false));
  EXPECT_EQ(camera.Reads(eBlock::eDeviceState), 0);
  EXPECT_TRUE(CStatusPoll::Tick(camera, mirror, 3, true));
  // Offset 8 is the first rate of channel 0: its record starts at 4 and the rate lies 4 bytes in.
  EXPECT_EQ(Get32(mirror.Working(eBlock::eDeviceState), 8), 512);
  // The camera's state changes before the failing read, so finding 512 afterwards proves that the
  // failure left the working copy alone. The queued result serves one read, which is why the tick
  // after it gets 999.
  camera.SetBlock(eBlock::eDeviceState, StateWithRates({{999, 0, 0}}));
  camera.QueueGetResult(129, kWholeBlock, 20);
  EXPECT_FALSE(CStatusPoll::Tick(camera, mirror, 3, true));
  EXPECT_EQ(Get32(mirror.Working(eBlock::eDeviceState), 8), 512);
  // The next tick tries again.
  EXPECT_TRUE(CStatusPoll::Tick(camera, mirror, 3, true));
  EXPECT_EQ(Get32(mirror.Working(eBlock::eDeviceState), 8), 999);
}

// The log page over the fake unit with queued records.
class LogPageTest : public ::testing::Test {
 protected:
  static constexpr int32_t kUser = 4;
  // Record n of a call gets the time 13:05 and n modulo 60 seconds. The count starts again with
  // each call, so a record queued by a second call is at second 00 again.
  void Queue(int32_t nCount, const char* pszUser = "admin") {
    for (int32_t n = 0; n < nCount; ++n) {
      LogQueryEntry stEntry{};
      stEntry.m_dwMajorType = 1;
      stEntry.m_dwMinorType = 304;
      std::snprintf(stEntry.m_szUserName, sizeof stEntry.m_szUserName, "%s", pszUser);
      std::snprintf(stEntry.m_szLogTime, sizeof stEntry.m_szLogTime, "202603141305%02d", static_cast<unsigned>(n % 60) % 60u);
      fake.QueueLogEntry(stEntry);
    }
  }
  CCameraLogPage::eQuery Query() { return page.Query(fake, kUser, 0, kStart, kEnd); }
  // Gives the key back as its own text, so the rows don't depend on a loaded language file.
  static std::string Text(const char* pszKey) { return pszKey; }

  const NvrConfig::tagLogTime kStart{2026, 3, 14, 0, 0, 0}, kEnd{2026, 3, 14, 23, 59, 59};
  NCL::CFakeCiu fake;
  CCameraLogPage page;
};

// A reversed range is refused as well as an equal one. The refusal comes before any call to the
// unit, and the three records of the earlier query stay with their counter.
TEST_F(LogPageTest, EqualStartAndEndIsRefusedAndChangesNothing) {
  Queue(3);
  ASSERT_EQ(Query(), CCameraLogPage::eQuery::eDone);
  EXPECT_EQ(page.Records().size(), 3u);
  fake.ClearCalls();
  EXPECT_EQ(page.Query(fake, kUser, 2, kStart, kStart), CCameraLogPage::eQuery::eRefusedRange);
  EXPECT_EQ(page.Query(fake, kUser, 2, kEnd, kStart), CCameraLogPage::eQuery::eRefusedRange);
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_EQ(page.Records().size(), 3u);
  EXPECT_EQ(page.CounterText(), "1/1");
}

// Paging is enabled as soon as there is a record, even if all fit on one page: 20 records give
// "1/1" with paging on, and only an empty result turns it off. A query uses up the queued records,
// so each case starts from an empty queue; otherwise the last one would hold 41 records and count
// three pages.
TEST_F(LogPageTest, PagesOfTwentyAndTheCounter) {
  struct {
    int32_t nRecords;
    const char* pszCounter;
    bool bPaging;
    std::size_t firstPageRows;
  } const aCases[] = {{0, "0/0", false, 0}, {20, "1/1", true, 20}, {21, "1/2", true, 20}};
  for (const auto& c : aCases) {
    Queue(c.nRecords);
    ASSERT_EQ(Query(), CCameraLogPage::eQuery::eDone);
    EXPECT_EQ(page.CounterText(), c.pszCounter) << c.nRecords;
    EXPECT_EQ(page.PagingEnabled(), c.bPaging) << c.nRecords;
    EXPECT_EQ(page.Rows(&Text).size(), c.firstPageRows) << c.nRecords;
  }
  // The condition: type code 8 for position 0, the pickers' times.
  const auto vecConnects = fake.CallsOf("KestoCIU_HistoryLogQueryConnect");
  ASSERT_FALSE(vecConnects.empty());
  LogQueryPara stCondition{};
  // The fake keeps the condition as raw bytes; the size must match before they are copied into the
  // structure.
  ASSERT_EQ(vecConnects.back().vecRecord.size(), sizeof stCondition);
  std::memcpy(&stCondition, vecConnects.back().vecRecord.data(), sizeof stCondition);
  EXPECT_EQ(stCondition.m_dwMajorType, 8u);
  EXPECT_STREQ(stCondition.m_szStartTime, "20260314000000");
  EXPECT_STREQ(stCondition.m_szStopTime, "20260314235959");

  // 21 records: Previous on the first page does nothing; Next shows one row numbered 21, and
  // Next on the last page does nothing.
  EXPECT_FALSE(page.PreviousPage());
  // The paging calls return whether the page changed. Row numbers run on across pages, so the
  // single row here is 20 + 1 = 21, and its time ends in second 20 because Queue counts from 0.
  EXPECT_TRUE(page.NextPage());
  const auto vecRows = page.Rows(&Text);
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(vecRows[0].strNumber, "21");
  EXPECT_EQ(vecRows[0].strTime, "2026-03-14 13:05:20");
  EXPECT_EQ(page.CounterText(), "2/2");
  EXPECT_FALSE(page.NextPage());
  EXPECT_FALSE(page.LastPage());
  EXPECT_TRUE(page.FirstPage());
}

// ResetView clears what is shown but keeps the records and the page position, here page 0. That is
// why First finds nothing to do and the list stays empty, while Next moves on to the remaining 25
// - 20 = 5 rows.
TEST_F(LogPageTest, TheRefreshEmptiesTheListButKeepsTheResult) {
  Queue(25);
  ASSERT_EQ(Query(), CCameraLogPage::eQuery::eDone);
  page.ResetView();
  EXPECT_TRUE(page.Rows(&Text).empty());
  EXPECT_EQ(page.CounterText(), "0/0");
  EXPECT_TRUE(page.PagingEnabled());
  EXPECT_EQ(page.Records().size(), 25u);
  // First on page 0 changes nothing; Next shows the second page of the kept result.
  EXPECT_FALSE(page.FirstPage());
  EXPECT_TRUE(page.Rows(&Text).empty());
  EXPECT_TRUE(page.NextPage());
  EXPECT_EQ(page.Rows(&Text).size(), 5u);
  EXPECT_EQ(page.CounterText(), "2/2");
}

// A connect that fails with 7 is still reported as eDone: the caller can't tell it from a query
// without matches, and the page looks the same as for no records.
TEST_F(LogPageTest, AFailedConnectGivesAnEmptyListQuietly) {
  Queue(2);
  fake.QueueResult("KestoCIU_HistoryLogQueryConnect", 7);
  ASSERT_EQ(Query(), CCameraLogPage::eQuery::eDone);
  EXPECT_TRUE(page.Records().empty());
  EXPECT_EQ(page.CounterText(), "0/0");
  EXPECT_FALSE(page.PagingEnabled());
}

// Separators, colons and percent signs each become an underscore, and so does a dot in first
// place; later dots stay. "../../etc/passwd" thus turns into "_._.._etc_passwd", which has no
// separator left and names a single file. An empty address falls back to "device".
TEST(LogExportNameTest, TheDeviceAddressBecomesOneSafeComponent) {
  struct {
    const char* pszAddress;
    const char* pszName;
  } const aCases[] = {
      {"192.168.1.64", "192.168.1.64_log.htm"},
      {"../../etc/passwd", "_._.._etc_passwd_log.htm"},
      {"..", "_._log.htm"},
      {"cam/../x", "cam_.._x_log.htm"},
      {"", "device_log.htm"},
      {"fe80::1%eth0", "fe80__1_eth0_log.htm"},
  };
  for (const auto& c : aCases) EXPECT_EQ(DefaultLogExportName(c.pszAddress), c.pszName) << c.pszAddress;
}

// Reads the export back with Python's html.parser: the text of every cell, one line each.
std::string ParsedCells(const std::string& strPath) {
  const std::string strScript = strPath + ".py";
  {
    // The enclosing block closes the stream, so the whole script is on disk before python3 opens
    // it.
    std::ofstream script(strScript);
    // With convert_charrefs the parser decodes the entities itself, so a cell comes out as a
    // reader would see it. Text is appended because it can arrive in several pieces. A tag that
    // opens inside a cell is written as a "TAG" line, which is how unescaped markup shows up.
    script << "import html.parser, sys\n"
              "class P(html.parser.HTMLParser):\n"
              "    def __init__(self):\n"
              "        super().__init__(convert_charrefs=True); self.cell = None; self.out = []\n"
              "        self.charset = None\n"
              "    def handle_starttag(self, tag, attrs):\n"
              "        if tag in ('td', 'th', 'title'): self.cell = ''\n"
              "        if tag == 'meta':\n"
              "            for k, v in attrs:\n"
              "                if k == 'charset': self.charset = v\n"
              "                if k == 'content' and 'charset=' in (v or ''): self.charset = v.split('charset=')[1]\n"
              "        if self.cell is not None and tag not in ('td', 'th', 'title'): self.out.append('TAG ' + tag)\n"
              "    def handle_endtag(self, tag):\n"
              "        if tag in ('td', 'th', 'title') and self.cell is not None:\n"
              "            self.out.append(tag + '=' + self.cell); self.cell = None\n"
              "    def handle_data(self, data):\n"
              "        if self.cell is not None: self.cell += data\n"
              "p = P()\n"
              "p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
              "print('charset=' + str(p.charset).lower())\n"
              "print('\\n'.join(p.out))\n";
  }
  // Error output goes into the same file, so a Python traceback ends up in the returned text and
  // in the messages of the failing checks.
  const std::string strCommand = "python3 " + strScript + " " + strPath + " > " + strPath + ".out 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  std::ifstream in(strPath + ".out");
  std::stringstream ss;
  ss << in.rdbuf();
  std::remove(strScript.c_str());
  std::remove((strPath + ".out").c_str());
  return nStatus == 0 ? ss.str() : "python failed: " + ss.str();
}

class LogExportTest : public LogPageTest {
 protected:
  void SetUp() override {
    // The process number in the folder name keeps test processes that run at the same time apart.
    strDir = (std::filesystem::temp_directory_path() / ("camlog-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(strDir);
  }
  void TearDown() override { std::filesystem::remove_all(strDir); }
  std::string strDir;
};

TEST_F(LogExportTest, EveryRecordAsTextThatHtmlParserReadsBack) {
  KESTO_NEEDS(std::system("python3 -c 'import html.parser' >/dev/null 2>&1") == 0, "python3 with html.parser");
  // The name holds both a tag and a ready-made entity. It reads back unchanged only if the
  // ampersand is escaped too: left alone, "&amp;" would come back as "&".
  Queue(20, "eve<b>&amp;");
  Queue(1, "张三");
  ASSERT_EQ(Query(), CCameraLogPage::eQuery::eDone);
  ASSERT_EQ(page.Records().size(), 21u);
  page.ResetView();  // the export does not depend on what the list shows
  const std::string strPath = strDir + "/" + DefaultLogExportName("192.168.1.64");
  const NvrConfig::TextLookup fnText = [](const char* pszKey) -> std::string {
    // The detail text carries the user name: a lookup that shows it as it is.
    return std::string(pszKey);
  };
  ASSERT_TRUE(page.Export(strPath, "192.168.1.64<x>", fnText));
  const std::string strCells = ParsedCells(strPath);
  EXPECT_NE(strCells.find("charset=utf-8"), std::string::npos) << strCells;
  EXPECT_NE(strCells.find("title=192.168.1.64<x>"), std::string::npos) << strCells;
  EXPECT_EQ(strCells.find("TAG "), std::string::npos) << "markup inside a cell: " << strCells;
  // Every record: its number and its time.
  for (int32_t n = 1; n <= 21; ++n) EXPECT_NE(strCells.find("td=" + std::to_string(n) + "\n"), std::string::npos) << n;
  EXPECT_NE(strCells.find("td=2026-03-14 13:05:19"), std::string::npos) << strCells;


  // The details as FormatLogDetail makes them, back as text.
  const auto vecRows = [&] {
    // Paging works on a copy, so the page under test keeps its cleared view.
    CCameraLogPage copy = page;
    copy.NextPage();
    return copy.Rows(fnText);
  }();
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_NE(strCells.find("td=" + vecRows[0].strDetail), std::string::npos) << vecRows[0].strDetail << "\n" << strCells;
  EXPECT_NE(vecRows[0].strDetail.find("张三"), std::string::npos) << vecRows[0].strDetail;
  // A user name with markup characters stays text.
  const std::vector<NvrConfig::tagLogRow> vecShown = [&] {
    CCameraLogPage copy = page;
    // After ResetView the position is already page 0, so FirstPage alone would do nothing and
    // leave the list empty. Going to the last page first makes the way back a real change that
    // fills the 20 rows.
    copy.LastPage();
    copy.FirstPage();
    return copy.Rows(fnText);
  }();
  ASSERT_EQ(vecShown.size(), 20u);
  EXPECT_NE(vecShown[0].strDetail.find("eve<b>&amp;"), std::string::npos) << vecShown[0].strDetail;
  EXPECT_NE(strCells.find("td=" + vecShown[0].strDetail + "\n"), std::string::npos) << strCells;
}

// Export returns false both for a missing folder and for a path that is itself a folder. Having no
// records is no failure: the file gets its table head but no data cell.
TEST_F(LogExportTest, AnUnwritableFileIsReportedAndNoRecordsWritesAnEmptyTable) {
  ASSERT_EQ(Query(), CCameraLogPage::eQuery::eDone);
  EXPECT_FALSE(page.Export(strDir + "/missing/x_log.htm", "a", &Text));
  EXPECT_FALSE(page.Export(strDir, "a", &Text));  // a folder
  const std::string strPath = strDir + "/empty_log.htm";
  ASSERT_TRUE(page.Export(strPath, "a", &Text));
  std::ifstream in(strPath);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("</thead>"), std::string::npos);
  EXPECT_EQ(ss.str().find("<td>"), std::string::npos);
}

}  // namespace
}  // namespace CameraConfigTest
