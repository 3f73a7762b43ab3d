// Record search, download and the device configuration bridge against the P2P simulator camera:
// the filelist text read by python3's json, search dates, download names with the bytes compared,
// the progress around the record end, and the VAInfo and SetDeviceConfig texts as tables.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ControlTestKit.h"
#include "KestoTestEnvironment.h"
#include "RecordSearchTexts.h"
#include "VexoTLVTypes.h"
#include "WmPhoneManageService.h"
#include "WmRemoteRec.h"

namespace {

using namespace LumiraView;
using ControlTest::CCameraFixture;
using ControlTest::WaitFor;

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, so callers that compare contents see a mismatch with expected data and not an exception.
std::vector<uint8_t> ReadFile(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Either separator is accepted in a date, blanks around it are ignored, and parts of the time left
// out are zero. A text that is not entirely a valid date sets the six date and time fields to -1:
// February 29 passes in 2024 but not in the common year 2023, and neither hour 24 nor text after
// the seconds is accepted.
TEST(SearchTime, DatesAndTimesAsPagesWriteThem) {
  const struct {
    const char* pszText;
    VexoRecordTime stTime;
  } kCases[] = {
      {"2015-01-02 03:04:05", {0, 2015, 1, 2, 3, 4, 5}},
      {"2015/1/2 3:04", {0, 2015, 1, 2, 3, 4, 0}},
      {" 2024-02-29 ", {0, 2024, 2, 29, 0, 0, 0}},
      {"2024-02-29T23:59:59", {0, 2024, 2, 29, 23, 59, 59}},
      {"2023-02-29", {0, -1, -1, -1, -1, -1, -1}},
      {"2015-13-01", {0, -1, -1, -1, -1, -1, -1}},
      {"2015-01-02 24:00:00", {0, -1, -1, -1, -1, -1, -1}},
      {"2015-01-02 03:04:05 junk", {0, -1, -1, -1, -1, -1, -1}},
      {"yesterday", {0, -1, -1, -1, -1, -1, -1}},
      {"", {0, -1, -1, -1, -1, -1, -1}},
  };
  for (const auto& c : kCases) {
    VexoRecordTime t = searchTime(c.pszText);
    // The comparison covers the whole structure, including the leading field that the message
    // below does not print.
    EXPECT_EQ(std::memcmp(&t, &c.stTime, sizeof(t)), 0)
        << c.pszText << " gives " << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
        << t.second;
  }
}

// The answers are tested in the order in which a page meets them: -2 while the first argument is
// false, whatever the count says, then 0 for a search that found nothing, then -1 while fewer
// records have arrived than were announced. The list itself is written only when the count is
// reached.
TEST(RecordListText, AnswersBeforeAndAfterTheRecordsArrive) {
  _TLV_V_FileInfo file{};
  std::strcpy(file.fileName, "a.dat");
  EXPECT_EQ(recordListText(false, 3, {}), "{\"ret\":-2}");
  EXPECT_EQ(recordListText(true, 0, {}), "{\"ret\":0}");
  EXPECT_EQ(recordListText(true, 2, {}), "{\"ret\":-1}");
  EXPECT_EQ(recordListText(true, 2, {file}), "{\"ret\":-1}") << "fewer records than announced";
  std::string strText = recordListText(true, 2, {file, file});
  // With two entries the first and the last separator found are the same one.
  EXPECT_EQ(strText.find("},{"), strText.rfind("},{")) << "one comma between the two entries";
  EXPECT_EQ(strText.substr(strText.size() - 3), "}]}") << "no comma before the end";
}

// Gives each test a camera simulator and an empty download folder inside the fixture's own folder.
// A test starts the device, then adds recordings, then opens a session, because the recordings are
// stored in the running device's state.
class RecordSearch : public CCameraFixture {
 protected:
  void SetUp() override {
    CCameraFixture::SetUp();
    m_strDownloads = m_folder.Path() + "/downloads";
    std::filesystem::create_directories(m_strDownloads);
  }
  // Makes the recordings distinguishable by their position: each is 1000 bytes longer than the one
  // before, the type alternates between 1 and 2, and the start moves on by a second. The second
  // name therefore gets 71000 bytes, type 2 and a start at 03:04:06. The list replaces what the
  // device held before.
  void AddRecordings(const std::vector<std::string>& vecNames) {
    std::vector<P2PSim::tagRecording> vecRecordings;
    int i = 0;
    for (const std::string& strName : vecNames) {
      vecRecordings.push_back(P2PSim::CP2PSimState::MakeRecording(strName, 1, 70'000 + 1000 * i, uint8_t(1 + i % 2),
                                                                  VexoRecordTime{0, 2015, 1, 2, 3, 4, 5 + i},
                                                                  VexoRecordTime{0, 2015, 1, 2, 4, 0, 0}));
      ++i;
    }
    Device().State().SetRecordings(vecRecordings);
  }
  std::unique_ptr<WmRemoteRec> Open() {
    auto pRec = std::make_unique<WmRemoteRec>(Login(), 1);
    // EXPECT and not ASSERT, since the fatal form returns without a value and does not compile in
    // a function that returns one.
    EXPECT_EQ(pRec->open(), 0);
    return pRec;
  }
  std::string m_strDownloads;
};

TEST_F(RecordSearch, FileListIsJsonThatPythonReads) {
  KESTO_NEEDS(ControlTest::HaveProgram("python3"), "python3");
  StartDevice();
  // The second name holds a double quote and a backslash, the two characters that would break the
  // JSON text if they were written without an escape.
  AddRecordings({"/rec/one.dat", "/rec/q\"uote\\back.dat"});
  auto pRec = Open();
  ASSERT_EQ(pRec->search("2015-01-01 00:00:00", "2015-01-03 00:00:00", 0xFF), 0);
  ASSERT_EQ(pRec->foundCount(), 2);
  // The count is known as soon as search() returns, but the records themselves arrive later from
  // the connection, so the list is waited for.
  ASSERT_TRUE(WaitFor([&] { return pRec->records().size() == 2; }));
  std::string strText = recordListText(true, pRec->foundCount(), pRec->records());
  const std::string strJson = m_folder.Path() + "/list.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // python3 opens it.
  std::ofstream(strJson) << strText;
  int iExit = 0;
  std::string strOut = ControlTest::RunCommand(
      "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
      "print(d[\"ret\"], len(d[\"filelist\"])); "
      "[print(f[\"filename\"], f[\"channel\"], f[\"starttime\"], f[\"endtime\"], f[\"length\"], f[\"type\"], f[\"frames\"]) "
      "for f in d[\"filelist\"]]' '" + strJson + "'",
      &iExit);
  ASSERT_EQ(iExit, 0) << strText;
  EXPECT_EQ(strOut,
            "2 2\n"
            "/rec/one.dat 1 2015-01-02 03:04:05 2015-01-02 04:00:00 70000 1 17\n"
            "/rec/q\"uote\\back.dat 1 2015-01-02 03:04:06 2015-01-02 04:00:00 71000 2 17\n");
  // A search whose dates are no dates still goes out; a second search starts a new list.
  EXPECT_EQ(pRec->search("nonsense", "2015-01-03", 0xFF), 0);
  // Shows that search requests went out to the camera at all; their contents are not compared.
  const auto vecReceived = Device().State().Received(VexoTLV::TLV_T_SEARCH_FILE_REQ);
  ASSERT_FALSE(vecReceived.empty());
  EXPECT_EQ(pRec->close(), 0);
  EXPECT_EQ(pRec->search("2015-01-01", "2015-01-03", 0xFF), -254) << "closed";
}

// Both the slash and the backslash separate folders, and what follows the last of them is the
// local name: "x/y\a.dat" is written as "a.dat" in the download folder. The camera is still asked
// for the full name, so each download must bring the bytes of its own recording, and the differing
// lengths would show a mix-up.
TEST_F(RecordSearch, DownloadNamesWriteTheBaseNameWithIdenticalBytes) {
  StartDevice();
  const std::vector<std::string> vecNames = {"/mnt/rec/a.dat", "a.dat", "rec\\a.dat", "x/y\\a.dat", "/a.dat"};
  AddRecordings(vecNames);
  auto pRec = Open();
  ASSERT_EQ(pRec->search("2015-01-01", "2015-01-03", 0xFF), 0);
  ASSERT_TRUE(WaitFor([&] { return int(pRec->records().size()) == pRec->foundCount(); }));
  const auto vecRecordings = Device().State().Recordings();
  for (std::size_t i = 0; i < vecNames.size(); ++i) {
    // The five names share one target file. Removing it first keeps the result of the previous
    // round from passing for this one; on the first round there is nothing to remove, which is no
    // error.
    std::filesystem::remove(m_strDownloads + "/a.dat");
    ASSERT_EQ(pRec->download(vecNames[i], m_strDownloads), 1) << vecNames[i];
    EXPECT_EQ(pRec->targetPath(), m_strDownloads + "/a.dat");
    // The camera closes the download link after the record end; the next download needs a new one.
    ASSERT_TRUE(WaitFor([&] { return pRec->downloadState() == WmRemoteRec::kDownloadLinkEnded; })) << vecNames[i];
    EXPECT_EQ(ReadFile(m_strDownloads + "/a.dat"), vecRecordings[i].vecBytes) << vecNames[i];
  }
  // After the last separator these names leave nothing, "." or "..", none of which can name a
  // file, so the download is refused with -153.
  for (const char* pszName : {"dir/", "x/.", "..", "a\\..", ""}) {
    EXPECT_EQ(pRec->download(pszName, m_strDownloads), -153) << pszName;
  }
  // Takes away the file of the last successful download, so that anything still in the folder
  // could only come from a refused name.
  std::filesystem::remove(m_strDownloads + "/a.dat");
  EXPECT_TRUE(std::filesystem::is_empty(m_strDownloads)) << "refused names create no file";
}

TEST_F(RecordSearch, PercentIs100BetweenTheRecordEndAndTheLinkEnd) {
  StartDevice();
  AddRecordings({"/rec/b.dat"});
  // Keeps the link open after the record end. Otherwise the state between the two events could
  // pass before the test sees it.
  Device().Faults().bCloseAfterDownload = false;
  auto pRec = Open();
  EXPECT_EQ(pRec->downloadPercent(), 0.0f);
  // A name the list does not hold: no expected size.
  ASSERT_EQ(pRec->download("/rec/b.dat", m_strDownloads), 1);
  // At this point the end was reported but the link still stands; the percentage is 100 here even
  // though no size is known to compare with.
  ASSERT_TRUE(WaitFor([&] { return pRec->downloadState() == WmRemoteRec::kDownloadRecordEnd; }));
  EXPECT_EQ(pRec->downloadPercent(), 100.0f);
  // The close now comes from the test, which moves the download to its final state.
  Device().CloseConnections(2);
  ASSERT_TRUE(WaitFor([&] { return pRec->downloadState() == WmRemoteRec::kDownloadLinkEnded; }));
  EXPECT_EQ(pRec->downloadPercent(), 0.0f) << "no expected size once the link ended";
  EXPECT_EQ(ReadFile(m_strDownloads + "/b.dat").size(), 70'000u);

  // With the size from the list the percentage follows the bytes.
  ASSERT_EQ(pRec->search("2015-01-01", "2015-01-03", 0xFF), 0);
  ASSERT_TRUE(WaitFor([&] { return pRec->records().size() == 1; }));
  // The name is now in the list with 70000 bytes, and as many were received, so the quotient stays
  // at 100 after the link has ended. In the first download the same state gave 0.
  ASSERT_EQ(pRec->download("/rec/b.dat", m_strDownloads), 1);
  ASSERT_TRUE(WaitFor([&] { return pRec->downloadState() == WmRemoteRec::kDownloadRecordEnd; }));
  Device().CloseConnections(2);
  ASSERT_TRUE(WaitFor([&] { return pRec->downloadState() == WmRemoteRec::kDownloadLinkEnded; }));
  EXPECT_FLOAT_EQ(pRec->downloadPercent(), 100.0f);
}

TEST_F(RecordSearch, FileDataAfterTheRecordEndLeavesTheFinishedFile) {
  StartDevice();
  AddRecordings({"/rec/c.dat"});
  auto pRec = Open();
  ASSERT_EQ(pRec->download("/rec/c.dat", m_strDownloads), 1);
  // The camera may close the link right after the record end, so either of the two later states
  // counts as finished.
  ASSERT_TRUE(WaitFor([&] { return pRec->downloadState() != WmRemoteRec::kDownloadRunning; }));
  const std::vector<uint8_t> vecFinished = ReadFile(m_strDownloads + "/c.dat");
  ASSERT_EQ(vecFinished.size(), 70'000u);
  // Sixteen zero bytes are handed straight to the event handler as a late block of the download.
  // If the handler still wrote them, the file would differ in length or in its first bytes.
  uint8_t abyLate[16] = {};
  VexoFileDataBlock block{0, sizeof(abyLate), abyLate};
  pRec->onEvent(nullptr, VEXO_EVENT_FILE_DATA, &block, VEXO_CONN_RECORD_DOWNLOAD);
  EXPECT_EQ(ReadFile(m_strDownloads + "/c.dat"), vecFinished);
  // On the search connection this event carries an end value and not a file record. Reading it as
  // a record would put an entry into the list, which is still empty because nothing was searched.
  uint32_t dwEnd = 0;
  pRec->onEvent(nullptr, VEXO_EVENT_RECORD_EOF, &dwEnd, VEXO_CONN_SEARCH);
  EXPECT_TRUE(pRec->records().empty()) << "the end of a search is no file record";
}

// A failed open() must not leave a session registered under the device name, and later calls on
// the object have to fail by themselves: the download for lack of a session, the stop because no
// download runs.
TEST_F(RecordSearch, OpenFailsForAnUnknownCameraAndLeavesNoSession) {
  StartDevice();
  WmRemoteRec rec(Login("NO-SUCH-CAM"), 1);
  EXPECT_EQ(rec.open(), -254);
  EXPECT_EQ(WmPhoneManageService::instance().find("NO-SUCH-CAM", 1), nullptr);
  EXPECT_EQ(rec.download("a.dat", m_strDownloads), -254);
  EXPECT_EQ(rec.stopDownload(), -1);
}

TEST_F(RecordSearch, VideoAudioInfoOfAChannel) {
  StartDevice();
  // The channel record is 28 bytes: channel, audio flag and two characters, then five 32-bit
  // values at offsets 4 to 23. The last four bytes stay zero.
  std::vector<uint8_t> vecRecord(28, 0);
  vecRecord[0] = 2;
  vecRecord[1] = 1;
  vecRecord[2] = 'a';
  // Both characters are used, so no terminating zero follows them and the reader has to stop after
  // two. The quote must come out escaped in the JSON text.
  vecRecord[3] = '"';
  const int32_t aiWords[5] = {7, 25, 2048, 15, 512};
  std::memcpy(vecRecord.data() + 4, aiWords, sizeof(aiWords));
  Device().State().SetChannelConfig(2, vecRecord);
  DeviceConfigSession config;
  EXPECT_EQ(config.videoAudioInfo(2), "{\"ret\":1}") << "before OpenDevice";
  EXPECT_EQ(config.setVideoAudioInfo("<a><channel>1</channel></a>"), -254);
  ASSERT_EQ(config.open(Login(), 1, nullptr), 0);
  EXPECT_EQ(config.videoAudioInfo(2),
            "{\"ret\":0,\"VAInfo\":[{\"channel\":2, \"isOpenAudio\":1, \"reverse\":\"a\\\"\", \"pair\":7, "
            "\"mainStreamFrameRate\":25, \"mainStreamBitRate\":2048, \"subStreamFrameRate\":15, "
            "\"subStreamBitRate\":512}]}");
  // Closing brings back the answer given before the device was opened, not the values read last.
  config.close();
  EXPECT_EQ(config.videoAudioInfo(2), "{\"ret\":1}");
  DeviceConfigSession unknown;
  EXPECT_EQ(unknown.open(Login("NO-SUCH-CAM"), 1, nullptr), -254);
}

// The name of the root element does not matter, and elements left out give zero in the record.
// Channel 259 is 0x103 and only its low byte 3 is stored; 1000 is 0x3E8 and appears as E8 03, low
// byte first; the reverse text "ab c" is cut to its first two characters. An empty channel element
// counts as 0. Text that does not parse is refused with -254.
TEST_F(RecordSearch, SetDeviceConfigSendsTheXmlValuesByPosition) {
  StartDevice();
  DeviceConfigSession config;
  ASSERT_EQ(config.open(Login(), 1, nullptr), 0);
  const struct {
    const char* pszXml;
    int32_t iResult;
    // Bytes not listed in a case are zero by aggregate initialization, so they are compared as
    // zeros too.
    uint8_t abyExpected[24];
  } kCases[] = {
      {"<cfg><channel>3</channel></cfg>", 1, {3}},
      {"<x><channel>259</channel><isOpenAudio>1</isOpenAudio><reverse>z</reverse><pair>4</pair>"
       "<mainStreamFrameRate>30</mainStreamFrameRate><mainStreamBitRate>1000</mainStreamBitRate>"
       "<subStreamFrameRate>12</subStreamFrameRate><subStreamBitRate>256</subStreamBitRate></x>",
       1,
       {3, 1, 'z', 0, 4, 0, 0, 0, 30, 0, 0, 0, 0xE8, 3, 0, 0, 12, 0, 0, 0, 0, 1, 0, 0}},
      {"<x><channel/><reverse>ab c</reverse></x>", 1, {0, 0, 'a', 'b'}},
      {"not xml", -254, {}},
      {"<x><unclosed></x>", -254, {}},
  };
  for (const auto& c : kCases) {
    Device().State().SetChannelConfig(0, {});
    int32_t iResult = config.setVideoAudioInfo(c.pszXml);
    EXPECT_EQ(iResult, c.iResult) << c.pszXml;
    // A refused text has no expected record to compare.
    if (c.iResult != 1) continue;
    // The record is looked up under the channel byte expected in it, so channel 259 has to be
    // found as channel 3.
    std::vector<uint8_t> vecStored = Device().State().ChannelConfig(c.abyExpected[0]);
    ASSERT_EQ(vecStored.size(), 28u) << c.pszXml;
    // The last four of the 28 bytes are covered by the size check only.
    EXPECT_EQ(std::vector<uint8_t>(vecStored.begin(), vecStored.begin() + 24),
              std::vector<uint8_t>(std::begin(c.abyExpected), std::end(c.abyExpected)))
        << c.pszXml;
  }
}

}  // namespace
