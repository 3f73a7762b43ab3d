// The file management dialog's logic: the row texts, time checks, marks, names and speeds as
// tables; searches over a scripted local store; local playback with continuation over a player
// stand-in; the device's pictures fetched, locked and batch-fetched over the fake unit and through
// the real unit against the virtual device; the local store's recordings played one after the other.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "CFileManagementController.h"
#include "CRecordService.h"
#include "CTransferStore.h"
#include "CDeviceState.h"
#include "CLocalPlayback.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "IMP4Play.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "RealUnitSupport.h"
#include "StorageManager.h"
#include "StorageTestSupport.h"
#include "TestRecordFile.h"
#include "RecordingPlayer.h"

namespace {

using NCL::PlaybackFileItem;
using NCL::QueryTime;
using NvrPlayback::CFileManagementController;
using NvrPlayback::tagLocalProgress;

PlaybackFileItem Row(const std::string& strPath, int32_t nKind, uint32_t dwSize, QueryTime stBegin, QueryTime stEnd,
                     int32_t nLock = 0) {
  PlaybackFileItem stRow;
  stRow.strPath = strPath;
  stRow.nKind = nKind;
  stRow.dwSize = dwSize;
  stRow.stBegin = stBegin;
  stRow.stEnd = stEnd;
  stRow.nLock = nLock;
  return stRow;
}

std::string Key(const std::string& strKey) { return "<" + strKey + ">"; }

TEST(FileManagementTables, EndMustLieAfterTheBegin) {
  const QueryTime stBegin{2024, 3, 5, 10, 0, 0};
  struct {
    QueryTime stEnd;
    bool bLater;
  } const kCases[] = {
      {{2024, 3, 5, 10, 0, 0}, false},  // equal to the second
      {{2024, 3, 5, 10, 0, 1}, true},
      {{2024, 3, 5, 9, 59, 59}, false},
      {{2024, 3, 4, 23, 0, 0}, false},
      {{2025, 1, 1, 0, 0, 0}, true},
      {{2024, 2, 30, 10, 0, 0}, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.bLater, NvrPlayback::IsLaterTime(stBegin, c.stEnd)) << c.stEnd.nDay;
}

TEST(FileManagementTables, MonthLengths) {
  const int32_t kCases[][3] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29},
                               {2024, 4, 30}, {2024, 12, 31}, {2024, 0, 0}, {2024, 13, 0}};
  for (const auto& c : kCases) EXPECT_EQ(c[2], NvrPlayback::DaysInMonth(c[0], c[1])) << c[0] << "-" << c[1];
}

TEST(FileManagementTables, LocalFilesMarkTheDaysTheyBeginOrEndIn) {
  // 23:50 on the 3rd to 00:10 on the 4th marks both; the 10th to the 12th marks 10 and 12 only.
  const std::vector<PlaybackFileItem> vecRows = {
      Row("/r/a.mp4", 0, 9, {2024, 3, 3, 23, 50, 0}, {2024, 3, 4, 0, 10, 0}),
      Row("/r/b.mp4", 0, 9, {2024, 3, 10, 12, 0, 0}, {2024, 3, 12, 0, 0, 0}),
      Row("/r/c.mp4", 0, 9, {2024, 3, 31, 23, 59, 59}, {2024, 4, 1, 0, 0, 5}),
  };
  uint8_t abyFlags[31];
  NvrPlayback::MarkDaysOfRows(2024, 3, vecRows, abyFlags);
  std::vector<int32_t> vecMarked;
  for (int32_t d = 0; d < 31; ++d) {
    if (abyFlags[d] == 1) vecMarked.push_back(d + 1);
  }
  EXPECT_EQ((std::vector<int32_t>{3, 4, 10, 12, 31}), vecMarked);
}

TEST(FileManagementTables, RowTexts) {
  const auto vecRecord = NvrPlayback::RecordRowTexts(
      Row("/r/a.mp4", 2, 1023, {2024, 3, 5, 8, 3, 9}, {2024, 3, 5, 8, 30, 0}), 0, Key);
  EXPECT_EQ((std::vector<std::string>{"1", "<IDS_ALARMRECORD>", "2024-3-5 8:3:9", "2024-3-5 8:30:0", "0"}), vecRecord);
  EXPECT_EQ("", NvrPlayback::RecordRowTexts(Row("x", 4, 2048, {}, {}), 6, Key)[1]);
  EXPECT_EQ("<IDS_PICTUREFILE>", NvrPlayback::RecordRowTexts(Row("x", 5, 2048, {}, {}), 6, Key)[1]);
  EXPECT_EQ("2", NvrPlayback::RecordRowTexts(Row("x", 5, 2048, {}, {}), 6, Key)[4]);

  const auto vecPicture = NvrPlayback::PictureRowTexts(Row("/pic/20240305083015.jpg", 5, 40960, {}, {}, 1), 2, Key);
  EXPECT_EQ((std::vector<std::string>{"3", "08:30:15", "<IDS_PIC_MANAGE_LLOCK>", "40"}), vecPicture);
  EXPECT_EQ("<IDS_PIC_MANAGE_UNLLOCK>", NvrPlayback::PictureRowTexts(Row("a", 5, 1, {}, {}, 0), 0, Key)[2]);
  // A name shorter than the cut gives no time (never a read before the name).
  EXPECT_EQ("", NvrPlayback::PictureTimeOfName("12345.jpg"));
  EXPECT_EQ("12:34:56", NvrPlayback::PictureTimeOfName("123456.jpg"));
}

TEST(FileManagementTables, SpeedTexts) {
  const std::pair<int32_t, const char*> kCases[] = {{-1, "F"},    {0, "1 / 16"}, {1, "1 / 8"}, {2, "1 / 4"},
                                                    {3, "1 / 2"}, {4, "N"},      {5, "2 X"},   {6, "4 X"},
                                                    {7, "8 X"},   {8, "16 X"},   {9, ""}};
  for (const auto& [nIndex, pszText] : kCases) EXPECT_EQ(pszText, NvrPlayback::PlaybackSpeedText(nIndex, "N")) << nIndex;
}

TEST(FileManagementTables, SnapshotNamesCountUpInFrontOfTheExtension) {
  PlatformTest::CTempFolder folder;
  const std::string strPath = folder.Sub("shot.bmp");
  EXPECT_EQ(strPath, NvrPlayback::UniqueSnapshotPath(strPath));
  ASSERT_TRUE(PlatformTest::WriteFile(strPath, "x"));
  EXPECT_EQ(folder.Sub("shot(2).bmp"), NvrPlayback::UniqueSnapshotPath(strPath));
  ASSERT_TRUE(PlatformTest::WriteFile(folder.Sub("shot(2).bmp"), "x"));
  EXPECT_EQ(folder.Sub("shot(3).bmp"), NvrPlayback::UniqueSnapshotPath(strPath));
}

TEST(FileManagementTables, DevicePictureNamesStayInsideTheirFolder) {
  const std::string strLong(256, 'a');
  struct {
    const char* pszAddress;
    std::string strDevicePath;
    const char* pszExpected;
  } const kCases[] = {
      {"10.0.0.9", "/mnt/sda1/pic/ch01/20240305083015.jpg", "/img/10.0.0.9/20240305083015.jpg"},
      {"10.0.0.9", "/a/pic/0123456789012345678901234567.jpg", "/img/10.0.0.9/12345678901234567.jpg"},
      {"10.0.0.9", "../../../etc/passwd", "/img/10.0.0.9/passwd"},
      {"10.0.0.9", "pic\\..\\x.jpg", "/img/10.0.0.9/x.jpg"},
      {"10.0.0.9", "/pic/..", "/img/10.0.0.9/_"},
      {"../up", "a.jpg", "/img/.._up/a.jpg"},
      {"..", "a.jpg", "/img/_/a.jpg"},
      {"10.0.0.9", "/pic/", ""},
      {"10.0.0.9", "", ""},
      {"10.0.0.9", strLong, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.pszExpected, NvrPlayback::DevicePictureLocalPath("/img", c.pszAddress, c.strDevicePath)) << c.strDevicePath;
  }
}

// The window as the controller sees it.
class CRecordingFileView : public NvrPlayback::IFileManagementView {
 public:
  void ShowMessage(const std::string& strText, const std::string& strCaption) override {
    m_vecMessages.push_back(strText + "/" + strCaption);
  }
  void SetDayMarks(const uint8_t* pFlags, const uint32_t*) override {
    m_vecMarked.clear();
    for (int32_t d = 0; d < 31; ++d) {
      if (pFlags[d] == 1) m_vecMarked.push_back(d + 1);
    }
  }
  void ShowResults() override { ++m_nResultFills; }
  void UpdateRow(int32_t nRow) override { m_vecUpdatedRows.push_back(nRow); }
  void SetSpeedText(const std::string& strText) override { m_strSpeed = strText; }
  void SetTimeText(const std::string& strText) override { m_strTime = strText; }
  void SetSliderPosition(int32_t nPercent) override { m_nSlider = nPercent; }
  void SetInfoText(const std::string& strText) override { m_strInfo = strText; }
  void ShowPicture(const std::string& strPath) override { m_strPicture = strPath; }
  void UpdateButtons() override {}
  void SetFetchProgress(int32_t nFile, int32_t nBatch) override {
    m_nFilePercent = nFile;
    if (nBatch >= 0) m_nBatchPercent = nBatch;
  }
  void PostProgress(const tagLocalProgress& stProgress) override {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_nProgressPosts;
    m_stLastProgress = stProgress;
  }
  tagLocalProgress LastProgress() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stLastProgress;
  }
  void PostFileOutput(int32_t nSource, int32_t nValue) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dqFileOutput.emplace_back(nSource, nValue);
    m_posted.notify_all();
  }
  // The next post of the library or the picture thread, as the window's thread takes it.
  bool NextFileOutput(std::pair<int32_t, int32_t>& post) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_posted.wait_for(lock, std::chrono::seconds(60), [this] { return !m_dqFileOutput.empty(); })) return false;
    post = m_dqFileOutput.front();
    m_dqFileOutput.pop_front();
    return true;
  }
  int32_t ProgressPosts() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nProgressPosts;
  }

  std::vector<std::string> m_vecMessages;
  std::vector<int32_t> m_vecMarked;
  std::vector<int32_t> m_vecUpdatedRows;
  int32_t m_nResultFills = 0;
  std::string m_strSpeed, m_strTime, m_strInfo, m_strPicture;
  int32_t m_nSlider = -1;
  int32_t m_nFilePercent = -1, m_nBatchPercent = -1;

 private:
  std::mutex m_lock;
  std::condition_variable m_posted;
  std::deque<std::pair<int32_t, int32_t>> m_dqFileOutput;
  int32_t m_nProgressPosts = 0;
  tagLocalProgress m_stLastProgress;
};

// The controller over a scripted store and the player stand-in; a logged-in 4-channel device of
// the fake unit for the remote target.
class CFileManagementTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    NvrCommon::ResetControlUtilities();
    NvrDownload::SetPlayer(&m_player);
    NclTest::tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.0.0.9");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    NvrPlayback::tagLocalStore store;
    store.query = [this](int32_t nChannel, int32_t nKind, const QueryTime& stBegin, const QueryTime& stEnd,
                         std::vector<PlaybackFileItem>& vecRows) {
      m_vecQueries.push_back({nChannel, nKind, stBegin.nDay, stEnd.nDay});
      if (!m_bQueryOk) return false;
      vecRows = m_vecStoreRows;
      return true;
    };
    store.currentDisk = [this] { return m_strDisk; };
    store.askSettings = [this] {
      ++m_nSettingsAsked;
      if (m_nSettingsAnswer == 1) m_strDisk = m_folder.Path();
      return m_nSettingsAnswer;
    };
    store.snapshotPath = [this] { return m_folder.Sub("snap/ch1/shot.bmp"); };
    m_pController = std::make_unique<CFileManagementController>(m_pDevice.get(), store, m_view, Key, 0x77);
    m_pController->SetImagesFolder(m_folder.Sub("img"));
    m_fake.ClearCalls();
  }
  void TearDown() override {
    m_pController.reset();
    m_pDevice.reset();
    NvrDownload::SetPlayer(nullptr);
    CNclTest::TearDown();
  }
  // Four records of channel 1 on 5 March 2024, the second empty.
  void SearchRecords() {
    m_vecStoreRows = {Row("/r/1.mp4", 1, 4096, {2024, 3, 5, 8, 0, 0}, {2024, 3, 5, 8, 30, 0}),
                      Row("/r/2.mp4", 1, 0, {2024, 3, 5, 9, 0, 0}, {2024, 3, 5, 9, 30, 0}),
                      Row("/r/3.mp4", 2, 4096, {2024, 3, 5, 10, 0, 0}, {2024, 3, 5, 10, 30, 0}),
                      Row("/r/4.mp4", 3, 4096, {2024, 3, 5, 11, 0, 0}, {2024, 3, 5, 11, 30, 0})};
    m_pController->SetRange({2024, 3, 5, 0, 0, 0}, {2024, 3, 5, 23, 59, 59});
    m_pController->OnQuery();
    ASSERT_EQ(4u, m_pController->Results().size());
  }
  std::vector<std::string> OpenedFiles() {
    std::vector<std::string> vecOpened;
    for (const std::string& strCall : m_player.Calls()) {
      if (strCall.rfind("OpenFile(", 0) == 0) vecOpened.push_back(strCall);
    }
    return vecOpened;
  }
  void Finish(int32_t nSeconds) { m_pController->OnPlayProgress({100, nSeconds, nSeconds}); }
  // Remote pictures of the device's list.
  void SearchPictures(std::vector<std::pair<std::string, uint32_t>> vecFiles) {
    for (const auto& [strName, dwSize] : vecFiles) {
      FileQueryResult stRecord{};
      stRecord.m_dwDataSize = dwSize;
      std::memcpy(stRecord.m_szCreateTime, "20240305083015", 14);
      std::strncpy(stRecord.m_szFileName, strName.c_str(), sizeof stRecord.m_szFileName - 1);
      m_fake.QueueFileQueryAnswer(0, stRecord);
    }
    m_fake.QueueFileQueryAnswer(3);
    m_pController->SetRemote(true);
    m_pController->SetRange({2024, 3, 5, 0, 0, 0}, {2024, 3, 5, 23, 59, 59});
    m_pController->OnQuery();
    ASSERT_EQ(vecFiles.size(), m_pController->Results().size());
  }

  PlatformTest::CTempFolder m_folder;
  NvrDownloadTest::CRecordingPlayer m_player;
  CRecordingFileView m_view;
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<CFileManagementController> m_pController;
  std::vector<PlaybackFileItem> m_vecStoreRows;
  std::vector<std::vector<int32_t>> m_vecQueries;
  bool m_bQueryOk = true;
  std::string m_strDisk = "/rec";
  int32_t m_nSettingsAsked = 0;
  int32_t m_nSettingsAnswer = 0;
};

TEST_F(CFileManagementTest, LocalSearchNeedsADiskARangeAndAnAnswer) {
  m_pController->SetRange({2024, 3, 5, 0, 0, 0}, {2024, 3, 5, 0, 0, 0});
  m_pController->OnQuery();
  EXPECT_EQ((std::vector<std::string>{"IDS_INVALIDTIMERANGE/IDS_ERROR"}), m_view.m_vecMessages);
  EXPECT_TRUE(m_vecQueries.empty());

  // No record disk: the settings first; a cancel ends the search without a box.
  m_view.m_vecMessages.clear();
  m_strDisk.clear();
  m_pController->SetRange({2024, 3, 5, 0, 0, 0}, {2024, 3, 5, 0, 0, 1});
  m_pController->OnQuery();
  EXPECT_EQ(1, m_nSettingsAsked);
  EXPECT_TRUE(m_view.m_vecMessages.empty());
  EXPECT_TRUE(m_vecQueries.empty());
  // Confirmed: the search goes on (channel 0, kind 0 records).
  m_nSettingsAnswer = 1;
  m_vecStoreRows = {Row("/r/1.mp4", 0, 10, {2024, 3, 5, 0, 0, 0}, {2024, 3, 5, 0, 0, 1})};
  m_pController->OnQuery();
  ASSERT_EQ(1u, m_vecQueries.size());
  EXPECT_EQ((std::vector<int32_t>{0, 0, 5, 5}), m_vecQueries[0]);
  EXPECT_EQ(1, m_pController->SelectionKind());
  // Pictures are kind 5; a failed search lists nothing and says so.
  m_pController->SetType(1);
  m_bQueryOk = false;
  m_pController->OnQuery();
  EXPECT_EQ(5, m_vecQueries.back()[1]);
  EXPECT_TRUE(m_pController->Results().empty());
  EXPECT_EQ("IDS_FAILEDQUERYFILE/IDS_ERROR", m_view.m_vecMessages.back());
}

TEST_F(CFileManagementTest, MonthMarksLocalFromTheStoreAndRemoteFromTheDevice) {
  m_vecStoreRows = {Row("/r/a.mp4", 0, 9, {2024, 2, 3, 23, 50, 0}, {2024, 2, 4, 0, 10, 0})};
  m_pController->OnCalendarEvent(0, 2024, 2, 1);
  m_pController->OnCalendarEvent(1, 2024, 2, 1);
  EXPECT_EQ((std::vector<int32_t>{3, 4}), m_view.m_vecMarked);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1, 29}), m_vecQueries.back());
  EXPECT_EQ(2, m_pController->Begin().nMonth);
  // A day event sets the range to the whole day and marks nothing.
  const size_t nQueries = m_vecQueries.size();
  m_pController->OnCalendarEvent(2, 2024, 2, 17);
  EXPECT_EQ(nQueries, m_vecQueries.size());
  EXPECT_EQ((QueryTime{2024, 2, 17, 0, 0, 0}), m_pController->Begin());
  EXPECT_EQ((QueryTime{2024, 2, 17, 23, 59, 59}), m_pController->End());

  // Remote: the device's set bits, channel 3 with major 1, minor 0.
  m_fake.SetDataExistMask(0x80000012);
  m_pController->SetRemote(true);
  m_pController->SetChannel(2);
  EXPECT_EQ((std::vector<int32_t>{2, 5}), m_view.m_vecMarked);
  const auto vecCalls = m_fake.CallsOf("KestoCIU_DataExistCheck");
  ASSERT_FALSE(vecCalls.empty());
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 2, 1, 0}), vecCalls.back().vecArguments);
  m_fake.QueueResult("KestoCIU_DataExistCheck", 7);
  m_pController->OnCalendarEvent(1, 2024, 3, 1);
  EXPECT_TRUE(m_view.m_vecMarked.empty());
}

TEST_F(CFileManagementTest, PlayContinuesOverTheCheckedRows) {
  SearchRecords();
  m_player.m_dwFileTime = 90;
  // Rows 1, 3 and 4 checked: 1 opens, then 3 at 100 %, then 4, then the playback closes.
  m_pController->OnPlay({0, 2, 3});
  EXPECT_EQ(0, m_pController->CurrentRow());
  EXPECT_EQ("<IDS_CACHING>", m_view.m_strTime);
  EXPECT_EQ("2024-3-5 08:00:00 -- 2024-3-5 08:30:00", m_view.m_strInfo);
  m_pController->OnPlayProgress({50, 90, 45});
  EXPECT_EQ(50, m_view.m_nSlider);
  EXPECT_EQ("00:45 / 01:30", m_view.m_strTime);
  // Reports out of their ranges change nothing.
  m_pController->OnPlayProgress({101, 90, 45});
  m_pController->OnPlayProgress({60, 40, 45});
  m_pController->OnPlayProgress({60, 0, 0});
  EXPECT_EQ(50, m_view.m_nSlider);
  Finish(90);
  EXPECT_EQ(2, m_pController->CurrentRow());
  m_pController->OnNextFile();
  EXPECT_EQ(3, m_pController->CurrentRow());
  // Next on the last checked row does nothing; previous goes back.
  m_pController->OnNextFile();
  EXPECT_EQ(3, m_pController->CurrentRow());
  Finish(90);
  EXPECT_FALSE(m_pController->IsPlaying());
  EXPECT_EQ("00:00 / 00:00", m_view.m_strTime);
  EXPECT_EQ((std::vector<std::string>{"OpenFile(31,/r/1.mp4)", "OpenFile(31,/r/3.mp4)", "OpenFile(31,/r/4.mp4)"}),
            OpenedFiles());

  // An empty record among the checked ones is skipped.
  m_player.ClearCalls();
  m_pController->OnPlay({0, 1, 2});
  Finish(90);
  EXPECT_EQ(2, m_pController->CurrentRow());
  EXPECT_EQ((std::vector<std::string>{"OpenFile(31,/r/1.mp4)", "OpenFile(31,/r/3.mp4)"}), OpenedFiles());
  // A double click on the empty row warns and plays nothing.
  m_pController->OnResultDoubleClick(1);
  EXPECT_EQ("IDS_INVALIDFILE/IDS_ERROR", m_view.m_vecMessages.back());
  EXPECT_EQ(2, m_pController->CurrentRow());
}

TEST_F(CFileManagementTest, SpeedStepsPauseAndSingleFrames) {
  SearchRecords();
  m_pController->OnResultDoubleClick(0);
  ASSERT_TRUE(m_pController->IsPlaying());
  const std::string strNormal = NvrCommon::LoadResString(4241);
  EXPECT_EQ(strNormal, m_view.m_strSpeed);
  std::vector<std::string> vecSeen;
  for (int i = 0; i < 5; ++i) {
    m_pController->OnFaster();
    vecSeen.push_back(m_view.m_strSpeed);
  }
  EXPECT_EQ((std::vector<std::string>{"2 X", "4 X", "8 X", "16 X", "16 X"}), vecSeen);
  // Pause at 4 X, then Play: back to normal speed through the player, resumed.
  m_pController->OnSlower();
  m_pController->OnSlower();
  EXPECT_EQ("4 X", m_view.m_strSpeed);
  m_pController->OnPauseButton();
  EXPECT_EQ(2, m_pController->PlayState());
  m_player.ClearCalls();
  m_pController->OnPlayButton();
  EXPECT_EQ((std::vector<std::string>{"Slow(31)", "Slow(31)", "Pause(31,0)"}), m_player.Calls());
  EXPECT_EQ(1, m_pController->PlayState());
  EXPECT_EQ(strNormal, m_view.m_strSpeed);
  // Single frame: "F"; faster and slower change nothing; Play returns to normal.
  m_pController->OnStepButton();
  EXPECT_EQ("F", m_view.m_strSpeed);
  m_pController->OnFaster();
  m_pController->OnSlower();
  EXPECT_EQ(-1, m_pController->SpeedIndex());
  m_pController->OnPlayButton();
  EXPECT_EQ(strNormal, m_view.m_strSpeed);
  for (int i = 0; i < 5; ++i) m_pController->OnSlower();
  EXPECT_EQ("1 / 16", m_view.m_strSpeed);
  // A refused step is not counted.
  m_player.SetResult("Fast", 0);
  m_pController->OnFaster();
  EXPECT_EQ("1 / 16", m_view.m_strSpeed);
}

TEST_F(CFileManagementTest, TheSliderSeeksOnlyWhenReleased) {
  SearchRecords();
  m_player.m_dwFileTime = 200;
  m_pController->OnResultDoubleClick(0);
  m_player.ClearCalls();
  m_pController->OnPositionScroll(30);
  EXPECT_EQ("01:00 / 03:20", m_view.m_strTime);
  for (const std::string& strCall : m_player.Calls()) EXPECT_EQ(std::string::npos, strCall.find("SetPlayPos"));
  // While dragging the progress thread reports nothing; after the release it reports again.
  const int32_t nBefore = m_view.ProgressPosts();
  m_pController->OnPositionReleased(30);
  EXPECT_EQ((std::vector<std::string>{"SetPlayPos(31,0.300000)"}), m_player.Calls());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_view.ProgressPosts() <= nBefore && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(m_view.ProgressPosts(), nBefore);
  // The stop wakes the thread and joins it: no report after it. With a period of ten minutes
  // (taken after the next report), a stop that waited the period out would hang.
  m_pController->SetPeriods(std::chrono::minutes(10), std::chrono::minutes(10));
  const int32_t nBeforeLongWait = m_view.ProgressPosts();
  const auto longWaitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_view.ProgressPosts() <= nBeforeLongWait && std::chrono::steady_clock::now() < longWaitDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(m_view.ProgressPosts(), nBeforeLongWait);
  const auto started = std::chrono::steady_clock::now();
  m_pController->OnStopButton();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  const int32_t nAfterStop = m_view.ProgressPosts();
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  EXPECT_EQ(nAfterStop, m_view.ProgressPosts());
}

TEST_F(CFileManagementTest, SnapshotsNeedADiskAndGetUniqueNames) {
  SearchRecords();
  EXPECT_EQ("", m_pController->OnSnapshot());  // nothing playing
  m_pController->OnResultDoubleClick(0);
  m_strDisk.clear();
  EXPECT_EQ("", m_pController->OnSnapshot());  // settings cancelled
  EXPECT_EQ(1, m_nSettingsAsked);
  m_nSettingsAnswer = 1;
  EXPECT_EQ(m_folder.Sub("snap/ch1/shot.bmp"), m_pController->OnSnapshot());
  ASSERT_TRUE(PlatformTest::WriteFile(m_folder.Sub("snap/ch1/shot.bmp"), "bmp"));
  EXPECT_EQ(m_folder.Sub("snap/ch1/shot(2).bmp"), m_pController->OnSnapshot());
  int32_t nCallbacks = 0;
  for (const std::string& strCall : m_player.Calls()) nCallbacks += strCall == "SetDisplayCallBack(31)" ? 1 : 0;
  EXPECT_EQ(1, nCallbacks);
}

TEST_F(CFileManagementTest, LocalPicturesAreShownWhereTheyAre) {
  ASSERT_TRUE(PlatformTest::WriteFile(m_folder.Sub("a.jpg"), "jpeg"));
  ASSERT_TRUE(PlatformTest::WriteFile(m_folder.Sub("b.BMP"), "bmp"));
  ASSERT_TRUE(PlatformTest::WriteFile(m_folder.Sub("c.jpg"), ""));
  m_vecStoreRows = {Row(m_folder.Sub("a.jpg"), 5, 4, {2024, 3, 5, 8, 1, 2}, {2024, 3, 5, 8, 1, 2}),
                    Row(m_folder.Sub("b.BMP"), 5, 3, {}, {}), Row(m_folder.Sub("c.jpg"), 5, 1, {}, {})};
  m_pController->SetType(1);
  m_pController->OnQuery();
  EXPECT_EQ(2, m_pController->SelectionKind());
  m_pController->OnPlay({0, 1, 2});
  EXPECT_EQ(m_folder.Sub("a.jpg"), m_view.m_strPicture);
  EXPECT_EQ("2024-3-5 08:01:02", m_view.m_strInfo);
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_FileDownloadConnect").empty());
  // Upper-case "BMP" and an empty file are not drawn.
  m_pController->OnNextFile();
  m_pController->OnNextFile();
  EXPECT_EQ(m_folder.Sub("a.jpg"), m_view.m_strPicture);
  EXPECT_TRUE(OpenedFiles().empty());
}

TEST_F(CFileManagementTest, ADevicePictureIsFetchedShownLockedAndUnlocked) {
  SearchPictures({{"/mnt/pic/20240305083015.jpg", 3000}, {"/mnt/pic/20240305090000.jpg", 10}});
  EXPECT_EQ(2, m_pController->SelectionKind());
  ASSERT_TRUE(m_pController->OnPictureDoubleClick(0));
  const auto vecConnect = m_fake.CallsOf("KestoCIU_FileDownloadConnect");
  ASSERT_EQ(1u, vecConnect.size());
  FileDownloadPara stRequest{};
  ASSERT_EQ(sizeof stRequest, vecConnect[0].vecRecord.size());
  std::memcpy(&stRequest, vecConnect[0].vecRecord.data(), sizeof stRequest);
  const std::string strLocal = m_folder.Sub("img/10.0.0.9/20240305083015.jpg");
  EXPECT_EQ(4u, stRequest.m_dwFileType);
  EXPECT_STREQ("/mnt/pic/20240305083015.jpg", stRequest.m_szRemoteFileName);
  EXPECT_STREQ(strLocal.c_str(), stRequest.m_szLocalPath);
  EXPECT_TRUE(m_pController->IsTransferring());
  // A second fetch waits for the first.
  EXPECT_EQ(1, m_pController->DownloadRemotePicture("x", "y", 1));
  // The unit writes the file and reports the end: the picture is shown, the session closed.
  ASSERT_TRUE(PlatformTest::WriteFile(strLocal, "jpeg"));
  const int32_t hStream = m_fake.CallsOf("KestoCIU_FileDownloadCB")[0].vecArguments[0];
  m_fake.DeliverFileDownload(hStream, {1, 2, 3}, 3);
  m_fake.DeliverFileDownload(hStream, {}, 0);
  std::pair<int32_t, int32_t> post;
  ASSERT_TRUE(m_view.NextFileOutput(post));
  EXPECT_EQ(std::make_pair(0, 3), post);
  m_pController->OnFileOutput(post.first, post.second);
  ASSERT_TRUE(m_view.NextFileOutput(post));
  m_pController->OnFileOutput(post.first, post.second);
  EXPECT_EQ(strLocal, m_view.m_strPicture);
  EXPECT_FALSE(m_pController->IsTransferring());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_FileDownloadDisconnect").size());
  // The copy is there now: a second look needs no transfer.
  m_view.m_strPicture.clear();
  ASSERT_TRUE(m_pController->OnPictureDoubleClick(0));
  EXPECT_EQ(strLocal, m_view.m_strPicture);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_FileDownloadConnect").size());

  // Lock, a refused unlock (row unchanged), unlock.
  ASSERT_TRUE(m_pController->OnLockUnlock(0));
  EXPECT_EQ(1, m_pController->Results()[0].nLock);
  m_fake.QueueResult("KestoCIU_FileLock", 5);
  EXPECT_FALSE(m_pController->OnLockUnlock(0));
  EXPECT_EQ("IDS_PIC_MANAGE_UNLOCK/IDS_ERROR", m_view.m_vecMessages.back());
  EXPECT_EQ(1, m_pController->Results()[0].nLock);
  ASSERT_TRUE(m_pController->OnLockUnlock(0));
  EXPECT_EQ(0, m_pController->Results()[0].nLock);
  const auto vecLocks = m_fake.CallsOf("KestoCIU_FileLock");
  ASSERT_EQ(3u, vecLocks.size());
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 1}), vecLocks[0].vecArguments);
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 0}), vecLocks[2].vecArguments);
  EXPECT_EQ("/mnt/pic/20240305083015.jpg", vecLocks[0].strText);
  EXPECT_EQ((std::vector<int32_t>{0, 0}), m_view.m_vecUpdatedRows);

  // A fetch the unit refuses: the box, nothing open.
  m_fake.QueueResult("KestoCIU_FileDownloadConnect", 9);
  EXPECT_FALSE(m_pController->OnPictureDoubleClick(1));
  EXPECT_EQ("IDS_DOWNLOAD_PIC_FAILED/IDS_ERROR", m_view.m_vecMessages.back());
  EXPECT_FALSE(m_pController->IsTransferring());
}

TEST_F(CFileManagementTest, ABatchFetchReportsTheSumOfBlocksAndStopsAtOnce) {
  SearchPictures({{"/mnt/pic/20240305083015.jpg", 1000}, {"/mnt/pic/20240305090000.jpg", 3000}});
  const std::string strFolder = m_folder.Sub("out");
  std::filesystem::create_directories(m_folder.Sub("out"));
  m_pController->SetPeriods(std::chrono::milliseconds(300), std::chrono::minutes(10));
  ASSERT_TRUE(m_pController->StartBatch({0, 1}, strFolder));
  // The first transfer opens; blocks of 250 and 250 bytes: 50 % of the file, 12 % of the batch.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!m_pController->IsTransferring() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(m_pController->IsTransferring());
  const int32_t hFirst = m_fake.CallsOf("KestoCIU_FileDownloadCB")[0].vecArguments[0];
  m_fake.DeliverFileDownload(hFirst, std::vector<uint8_t>(250), 250);
  m_fake.DeliverFileDownload(hFirst, std::vector<uint8_t>(250), 250);
  std::pair<int32_t, int32_t> post;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(m_view.NextFileOutput(post));
    m_pController->OnFileOutput(post.first, post.second);
  }
  EXPECT_EQ(50, m_view.m_nFilePercent);
  EXPECT_EQ(12, m_view.m_nBatchPercent);
  m_fake.DeliverFileDownload(hFirst, {}, 0);
  ASSERT_TRUE(m_view.NextFileOutput(post));
  m_pController->OnFileOutput(post.first, post.second);
  // The thread starts the second picture; 1500 bytes of it: 50 % and (1000 + 1500) / 4000.
  while (m_fake.CallsOf("KestoCIU_FileDownloadCB").size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto vecCallbacks = m_fake.CallsOf("KestoCIU_FileDownloadCB");
  ASSERT_EQ(2u, vecCallbacks.size());
  m_fake.DeliverFileDownload(vecCallbacks[1].vecArguments[0], std::vector<uint8_t>(1500), 1500);
  ASSERT_TRUE(m_view.NextFileOutput(post));
  m_pController->OnFileOutput(post.first, post.second);
  EXPECT_EQ(50, m_view.m_nFilePercent);
  EXPECT_EQ(62, m_view.m_nBatchPercent);
  const auto vecConnect = m_fake.CallsOf("KestoCIU_FileDownloadConnect");
  FileDownloadPara stRequest{};
  std::memcpy(&stRequest, vecConnect[1].vecRecord.data(), sizeof stRequest);
  EXPECT_EQ(strFolder + "/20240305090000.jpg", std::string(stRequest.m_szLocalPath));
  // Stopped while the transfer runs: the thread ends at once (it looks again at the transfer only
  // every ten minutes, so a stop that waited for that would hang), the session is closed.
  const auto started = std::chrono::steady_clock::now();
  m_pController->StopBatch();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  EXPECT_FALSE(m_pController->IsBatchRunning());
  EXPECT_FALSE(m_pController->IsTransferring());
  EXPECT_EQ(2u, m_fake.CallsOf("KestoCIU_FileDownloadDisconnect").size());
}

TEST_F(CFileManagementTest, ABatchEndsOnAFailedStartOrAFullDisk) {
  SearchPictures({{"/mnt/pic/20240305083015.jpg", 1000}});
  std::filesystem::create_directories(m_folder.Sub("out"));
  m_fake.QueueResult("KestoCIU_FileDownloadConnect", 4);
  ASSERT_TRUE(m_pController->StartBatch({0}, m_folder.Sub("out")));
  std::pair<int32_t, int32_t> post;
  ASSERT_TRUE(m_view.NextFileOutput(post));
  EXPECT_EQ(std::make_pair(1, 1), post);
  m_pController->OnFileOutput(post.first, post.second);
  EXPECT_FALSE(m_pController->IsBatchRunning());
  EXPECT_EQ("IDS_DOWNLOAD_PIC_FAILED/IDS_ERROR", m_view.m_vecMessages.back());
  // A folder whose disk cannot be asked.
  EXPECT_FALSE(m_pController->StartBatch({0}, m_folder.Sub("missing/deeper")));
  EXPECT_EQ("IDS_HDERROR/IDS_ERROR", m_view.m_vecMessages.back());
}

// The device's pictures through the real unit against the virtual device: listed, fetched for
// viewing into the picture folder of the device's address, locked and unlocked (the device keeps
// the set of locked files), and fetched as a batch into a folder.
class CFileManagementRealTest : public StorageTest::CRealUnitTest {
 protected:
  // Hands the posts of the unit's thread and the picture thread to the controller, as the
  // window's queued calls do, until the condition holds.
  bool Pump(CFileManagementController& controller, const std::function<bool()>& fnDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fnDone()) {
      std::pair<int32_t, int32_t> post;
      if (std::chrono::steady_clock::now() > deadline || !m_view.NextFileOutput(post)) return false;
      controller.OnFileOutput(post.first, post.second);
    }
    return true;
  }
  PlatformTest::CTempFolder m_folder;
  CRecordingFileView m_view;
};

NVR_REAL_TEST(CFileManagementRealTest, DevicePicturesAreListedFetchedLockedAndBatchFetched) {
  constexpr uint64_t kDayMs = 1748736000000ull;  // 2025-06-01 00:00:00 UTC
  constexpr uint64_t kMinuteMs = 60000;
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  ASSERT_NE(nullptr, pRecords);
  pRecords->Recordings().Clear();
  DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(1);
  stSource.wWidth = 176;
  stSource.wHeight = 144;
  stSource.dwBitRateBps = 100000;
  const uint64_t qwNine = kDayMs + 9 * 60 * kMinuteMs;
  ASSERT_EQ(2u, pRecords->Recordings().AddGenerated(stSource, qwNine, qwNine + 2 * kMinuteMs, kMinuteMs, 1));
  NCL::DVSADevice& nvr = LogIn();
  CFileManagementController controller(&nvr, {}, m_view, Key, 0);
  controller.SetImagesFolder(m_folder.Sub("img"));
  controller.SetRemote(true);
  controller.SetChannel(1);
  controller.SetRange({2025, 5, 31, 0, 0, 0}, {2025, 6, 2, 23, 59, 59});
  controller.OnQuery();
  ASSERT_EQ(2u, controller.Results().size()) << (m_view.m_vecMessages.empty() ? "" : m_view.m_vecMessages.back());
  const std::string strFirst = controller.Results()[0].strPath;
  const std::string strSecond = controller.Results()[1].strPath;
  DeviceSim::CTransferStore& transfers = DeviceSim::CTransferStore::Of(*m_pDevice);
  transfers.AddFile(strFirst, std::vector<uint8_t>(3000, 0x5A));
  transfers.AddFile(strSecond, std::vector<uint8_t>(5000, 0xA5));

  // Viewing fetches the picture once into the folder of the device's address.
  ASSERT_TRUE(controller.OnPictureDoubleClick(0));
  ASSERT_TRUE(Pump(controller, [&] { return !controller.IsTransferring(); }));
  const std::string strLocal = NvrPlayback::DevicePictureLocalPath(m_folder.Sub("img"), nvr.GetAddress(), strFirst);
  EXPECT_EQ(std::string(3000, '\x5A'), PlatformTest::ReadFile(strLocal));

  // Lock and unlock: the device's set of locked files follows.
  ASSERT_TRUE(controller.OnLockUnlock(0));
  EXPECT_EQ(1u, m_pDevice->State().RemoteState().setLockedFiles.count(strFirst));
  ASSERT_TRUE(controller.OnLockUnlock(0));
  EXPECT_EQ(0u, m_pDevice->State().RemoteState().setLockedFiles.count(strFirst));

  // Both as a batch into a folder: the last post says all were done.
  std::filesystem::create_directories(m_folder.Sub("out"));
  ASSERT_TRUE(controller.StartBatch({0, 1}, m_folder.Sub("out")));
  ASSERT_TRUE(Pump(controller, [&] { return !controller.IsBatchRunning(); }));
  EXPECT_EQ(100, m_view.m_nBatchPercent);
  EXPECT_EQ(std::string(3000, '\x5A'), PlatformTest::ReadFile(m_folder.Sub("out/" + NvrPlayback::PictureFileName(strFirst))));
  EXPECT_EQ(std::string(5000, '\xA5'), PlatformTest::ReadFile(m_folder.Sub("out/" + NvrPlayback::PictureFileName(strSecond))));
}

// Recordings of the local store (its index rebuilt from the record folders) found by the search
// and played through the player library one after the other.
class CFileManagementStoreTest : public StorageTest::CStoreTest {
 protected:
  void SetUp() override {
    CStoreTest::SetUp();
    NvrDownload::SetPlayer(nullptr);
    m_strRoot = Root("disk1");
    m_freeSpace.SetFreeMegabytes(m_strRoot, 50000);
    UseRoots({m_strRoot});
    m_pStore->Stop();
    m_pStore->Start(m_pDevice.get());  // binds the device (the key of its folders)
    m_pStore->Stop();
  }
  // A record of two seconds in the channel's folder of a day; the index takes its times from the
  // file itself (written now).
  std::string Record(const char* pszName) {
    const std::string strPath = m_strRoot + "/dozerezaz2/videos/20250601/" + kDeviceKey + "/channel01/" + pszName;
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    EXPECT_TRUE(NvrDownloadTest::WriteTestRecord(strPath, 176, 144, 200000, 1748772000000ull));
    return strPath;
  }
  // The local day of now and a day either side (a run at midnight finds the files too).
  static QueryTime LocalDay(int iDays, bool bEnd) {
    const std::time_t tWhen = std::time(nullptr) + iDays * 86400;
    std::tm stTm{};
    localtime_r(&tWhen, &stTm);
    return {stTm.tm_year + 1900, stTm.tm_mon + 1, stTm.tm_mday, bEnd ? 23 : 0, bEnd ? 59 : 0, bEnd ? 59 : 0};
  }
  std::string m_strRoot;
  CRecordingFileView m_view;
};

TEST_F(CFileManagementStoreTest, TheStoresRecordingsPlayOneAfterTheOther) {
  const std::string strFirst = Record("20250601-100000.mp4");
  const std::string strSecond = Record("20250601-110000.mp4");
  m_pStore->RebuildIndex();
  ASSERT_EQ(2u, m_pStore->GetIndexEntries().size());
  NvrPlayback::tagLocalStore store;
  store.query = [this](int32_t nChannel, int32_t nKind, const QueryTime& stBegin, const QueryTime& stEnd,
                       std::vector<PlaybackFileItem>& vecRows) {
    return m_pStore->QueryFiles(nChannel, nKind, stBegin, stEnd, vecRows);
  };
  store.currentDisk = [this] { return m_strRoot; };
  CFileManagementController controller(nullptr, store, m_view, Key, 0);
  controller.SetRange(LocalDay(-1, false), LocalDay(1, true));
  controller.OnQuery();
  ASSERT_EQ(2u, controller.Results().size()) << (m_view.m_vecMessages.empty() ? "" : m_view.m_vecMessages.back());
  EXPECT_EQ((std::set<std::string>{strFirst, strSecond}),
            (std::set<std::string>{controller.Results()[0].strPath, controller.Results()[1].strPath}));
  controller.OnPlay({0, 1});
  ASSERT_TRUE(controller.IsPlaying());
  // The progress thread's reports, handed to the controller as the window does, until the end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool bSecondOpened = false;
  while (controller.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    controller.OnPlayProgress(m_view.LastProgress());
    bSecondOpened = bSecondOpened || controller.CurrentRow() == 1;
  }
  EXPECT_TRUE(bSecondOpened);
  EXPECT_FALSE(controller.IsPlaying());
  EXPECT_EQ(1, controller.CurrentRow());
}

}  // namespace
