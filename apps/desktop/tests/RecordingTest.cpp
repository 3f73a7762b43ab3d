// Local recording on a fake clock: names and folders, file layout, rotation on time and on a
// path change, manual, plan, alarm and record-all recordings, write faults per window, and real
// readers of the files (the player library, the frame parser, FFmpeg).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Base64Text.h"
#include "CFrameParser.h"
#include "COrvaneCore.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"
#include "Kesto_MP4Play.h"
#include "MediaFrames.h"
#include "MediaStreamFormat.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::Exists;
using DesktopTest::ReadFile;
using DesktopTest::Rows;
using DesktopTest::UtcTime;
using DesktopTest::WriteFile;

namespace {

std::vector<std::string> FilesUnder(const std::string& strFolder) {
  std::vector<std::string> vecFiles;
  if (!Exists(strFolder)) return vecFiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(strFolder)) {
    if (entry.is_regular_file()) vecFiles.push_back(entry.path().string());
  }
  std::sort(vecFiles.begin(), vecFiles.end());
  return vecFiles;
}

// The seconds between the first and the last video frame of a record file, read with the player
// library's frame parser (a reader of its own, not the index's).
double MediaSecondsOf(const std::string& strFile) {
  MP4Play::CFrameParser parser(1u << 24);
  const auto* pbyData = reinterpret_cast<const uint8_t*>(strFile.data());
  std::size_t nOffset = MediaStreamFormat::kFileHeaderSize;
  bool bAny = false;
  uint32_t dwFirst = 0;
  uint32_t dwLast = 0;
  while (nOffset < strFile.size()) {
    const MP4Play::tagParsedUnit stUnit = parser.Next(pbyData + nOffset, strFile.size() - nOffset, true);
    if (stUnit.eKind != MP4Play::eParsedKind::Frame) break;
    if (MediaStreamFormat::IsVideoFrame(stUnit.frameHeader.byFrameType)) {
      if (!bAny) dwFirst = stUnit.frameHeader.dwTimeStamp90kHz;
      bAny = true;
      dwLast = stUnit.frameHeader.dwTimeStamp90kHz;
    }
    nOffset += stUnit.nBytes;
  }
  return static_cast<double>(dwLast - dwFirst) / 90000.0;
}

// The frame's own time in whole seconds (its 90 kHz time stamp).
int64_t FrameSeconds(const DesktopTest::StreamFrame& stFrame) {
  return MediaStreamFormat::GetLE32(stFrame.vecBytes.data() + 9) / 90000;
}

// The H.264 of a record file with the frame headers taken off; the first frame's type.
std::string StrippedH264(const std::string& strFile, int32_t& nFirstType, std::size_t& nVideo) {
  MP4Play::CFrameParser parser(1u << 24);
  const auto* pbyData = reinterpret_cast<const uint8_t*>(strFile.data());
  std::size_t nOffset = MediaStreamFormat::kFileHeaderSize;
  std::string strH264;
  nFirstType = 0;
  nVideo = 0;
  while (nOffset < strFile.size()) {
    const MP4Play::tagParsedUnit stUnit = parser.Next(pbyData + nOffset, strFile.size() - nOffset, true);
    if (stUnit.eKind != MP4Play::eParsedKind::Frame) break;
    if (nFirstType == 0) nFirstType = stUnit.frameHeader.byFrameType;
    if (MediaStreamFormat::IsVideoFrame(stUnit.frameHeader.byFrameType)) {
      strH264.append(strFile, nOffset + MediaStreamFormat::kFrameHeaderExSize,
                     stUnit.nBytes - MediaStreamFormat::kFrameHeaderExSize);
      ++nVideo;
    }
    nOffset += stUnit.nBytes;
  }
  return strH264;
}

// Runs a command and hands back what it printed (stdout and stderr) and its exit status.
int RunCommand(const std::string& strCommand, std::string& strOutput) {
  strOutput.clear();
  FILE* pPipe = popen((strCommand + " 2>&1").c_str(), "r");
  if (pPipe == nullptr) return -1;
  char acBuffer[512];
  std::size_t n = 0;
  while ((n = std::fread(acBuffer, 1, sizeof acBuffer, pPipe)) > 0) strOutput.append(acBuffer, n);
  const int nStatus = pclose(pPipe);
  return nStatus == -1 ? -1 : WEXITSTATUS(nStatus);
}

// A core without adapter, windows or worker threads: the tests run the passes themselves on a
// fake clock. Windows are P2P bindings (nPort 0 to 15), which may record without a login.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopTest::PinTimeZoneToUtc();
    CreateFolders(m_folder.Sub("config"));
    CoreOptions options = DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player,
                                                       m_observer, m_secrets);
    options.bStartAdapter = false;
    m_pCore = std::make_unique<COrvaneCore>(options);
    m_pCore->Initialise();
    CreateFolders(m_strRecordPath);
    m_pCore->Settings().SetRecordPath(m_strRecordPath);
    m_pCore->Settings().nRecordFileSeconds.store(600);
    for (int32_t i = 0; i < 4; ++i) Bind(i, "00-11-22-33-44-0" + std::to_string(i), 0);
  }
  void TearDown() override { m_pCore.reset(); }

  void Bind(int32_t nWindow, const std::string& strMAC, int32_t nDevChannel) {
    ChannelRecord stSlot;
    stSlot.m_strIp = "VEXO-00000" + std::to_string(nWindow);
    stSlot.m_strMAC = strMAC;
    stSlot.m_strName = "cam" + std::to_string(nWindow);
    stSlot.m_nPort = 0;
    stSlot.m_nDevChannel = nDevChannel;
    m_pCore->Slots().Set(nWindow, stSlot);
  }

  // Queues frames for a window and waits until they are written.
  void Feed(int32_t nWindow, const std::vector<DesktopTest::StreamFrame>& vecFrames) {
    for (const DesktopTest::StreamFrame& stFrame : vecFrames) {
      m_pCore->Engine().QueueFrame(nWindow, nWindow, stFrame.vecBytes.data(),
                                   static_cast<uint32_t>(stFrame.vecBytes.size()),
                                   stFrame.nFrameType);
    }
    Flush(nWindow);
  }
  void Flush(int32_t nWindow) {
    m_pCore->Recording().Recorder(nWindow).WriteQueued(m_pCore->Slots().Queue(nWindow));
  }
  ChannelRecord Slot(int32_t nWindow) { return m_pCore->Slots().Get(nWindow); }
  std::vector<std::vector<std::pair<std::string, std::string>>> WindowRows(
      const std::string& strDay, int32_t nWindow) {
    m_pCore->Index().DrainOnce();
    return Rows(m_folder.Sub("config/db/record/" + strDay + "/" + std::to_string(nWindow) + ".xml"));
  }

  // Feeds frames one by one with the fake clock at the recording's start plus each frame's own
  // time, as a live device would deliver them.
  void FeedLive(int32_t nWindow, const std::vector<DesktopTest::StreamFrame>& vecFrames, int64_t qwStart) {
    const int64_t qwFirst = FrameSeconds(vecFrames.front());
    for (const DesktopTest::StreamFrame& stFrame : vecFrames) {
      m_clock.Set(qwStart + FrameSeconds(stFrame) - qwFirst);
      Feed(nWindow, {stFrame});
    }
  }

  CTempFolder m_folder;
  const std::string m_strRecordPath = m_folder.Sub("rec");
  DesktopTest::CFakeClock m_clock{UtcTime(2024, 5, 6, 7, 8, 9)};
  DesktopTest::CRecordingPlayer m_player;
  DesktopTest::CEventObserver m_observer;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  std::unique_ptr<COrvaneCore> m_pCore;
};

}  // namespace

// Window 0 (device list channel 1) starts recording at 2024-05-06 07:08:09.
TEST_F(RecordingTest, ManualRecordingNamesLayoutAndIndex) {
  const auto vecFrames = DesktopTest::MakeFrames(30);
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  EXPECT_EQ(1, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  EXPECT_EQ(kRecordOn, Slot(0).m_strRecordState);
  const std::string strPath = m_strRecordPath + "/record/20240506/0/0_20240506-070809.mp4";
  // The file is made by the first frame.
  EXPECT_FALSE(Exists(strPath));
  EXPECT_EQ(strPath, m_pCore->Recording().Recorder(0).Context().m_strRecordName);
  // The first recording of the day made the day folder and entered it once.
  const auto vecDirs = Rows(m_folder.Sub("config/db/record/RecordDirInfo.xml"));
  ASSERT_EQ(1u, vecDirs.size());
  EXPECT_EQ("20240506", vecDirs[0][0].second);
  EXPECT_EQ(m_strRecordPath + "/record/20240506", vecDirs[0][1].second);

  Feed(0, vecFrames);
  const std::string strFile = ReadFile(strPath);
  ASSERT_GE(strFile.size(), 23u);
  EXPECT_EQ(0, std::memcmp(strFile.data(), MediaStreamFormat::kFileHeaderTemplate, 19));
  EXPECT_EQ(std::string("\x00\x00\x01\xC7", 4), strFile.substr(19, 4));
  std::string strExpected(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
  for (const auto& stFrame : vecFrames) strExpected.append(stFrame.vecBytes.begin(), stFrame.vecBytes.end());
  EXPECT_EQ(strExpected, strFile);

  m_clock.Advance(95);
  EXPECT_EQ(0, m_pCore->Recording().StopWindowRecord(0, eRecordManual));
  EXPECT_EQ(kRecordOff, Slot(0).m_strRecordState);
  const auto vecRows = WindowRows("20240506", 0);
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(std::to_string(UtcTime(2024, 5, 6, 7, 8, 9)), vecRows[0][0].second);
  EXPECT_EQ(std::to_string(UtcTime(2024, 5, 6, 7, 9, 44)), vecRows[0][1].second);
  EXPECT_EQ("00-11-22-33-44-00", vecRows[0][2].second);
  EXPECT_EQ("0", vecRows[0][4].second);
  EXPECT_EQ(m_strRecordPath, vecRows[0][5].second);
  EXPECT_EQ(strPath, vecRows[0][6].second);
  EXPECT_EQ("2", vecRows[0][7].second);
  // Manual start and stop are logged (codes 9 and 10, the device name).
  const auto vecLog = Rows(m_folder.Sub("config/db/log/20240506/log.xml"));
  ASSERT_EQ(2u, vecLog.size());
  EXPECT_EQ("9", vecLog[0][2].second);
  EXPECT_EQ("cam0", vecLog[0][3].second);
  EXPECT_EQ("10", vecLog[1][2].second);
  // Frames of a window that does not record are queued but never written.
  Feed(0, vecFrames);
  EXPECT_EQ(strExpected, ReadFile(strPath));
  EXPECT_EQ(1u, FilesUnder(m_strRecordPath).size());
}

// A recording started and stopped without a frame made no file and gets no index row; a taken
// name is never reused.
TEST_F(RecordingTest, NoFileNoRowAndATakenNameIsSkipped) {
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(1, eRecordManual));
  m_pCore->Recording().StopWindowRecord(1, eRecordManual);
  EXPECT_TRUE(WindowRows("20240506", 1).empty());
  EXPECT_TRUE(FilesUnder(m_strRecordPath).empty());

  // A file of this second exists already (left by an earlier run): the next free second.
  CreateFolders(m_strRecordPath + "/record/20240506/1");
  ASSERT_TRUE(WriteFile(m_strRecordPath + "/record/20240506/1/1_20240506-070809.mp4", "old"));
  ASSERT_TRUE(WriteFile(m_strRecordPath + "/record/20240506/1/1_20240506-070810.mp4", "old"));
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(1, eRecordManual));
  Feed(1, DesktopTest::MakeFrames(5));
  EXPECT_EQ("old", ReadFile(m_strRecordPath + "/record/20240506/1/1_20240506-070809.mp4"));
  const std::string strNew = m_strRecordPath + "/record/20240506/1/1_20240506-070811.mp4";
  EXPECT_EQ(strNew, m_pCore->Recording().Recorder(1).Context().m_strRecordName);
  EXPECT_GT(ReadFile(strNew).size(), 19u);
  // A recording needs a login or a P2P binding.
  ChannelRecord stAdapter = Slot(2);
  stAdapter.m_nPort = 5050;
  m_pCore->Slots().Set(2, stAdapter);
  EXPECT_EQ(1, m_pCore->Recording().StartWindowRecord(2, eRecordManual));
}

// With a record file time of one minute, continuous frames give one file a minute: the first key
// frame at or after the limit begins the next file, and the old file ends then. A
// changed record path ends the file at the next key frame. (Every frame counts as a key frame
// here; the real mix of frames is below.)
TEST_F(RecordingTest, RotationOnTimeAndOnAPathChange) {
  m_pCore->Settings().nRecordFileSeconds.store(60);
  const auto vecFrames = DesktopTest::MakeFrames(10);
  auto FeedKey = [this, &vecFrames](std::size_t nFrame) {
    const auto& stFrame = vecFrames[nFrame];
    m_pCore->Engine().QueueFrame(0, 0, stFrame.vecBytes.data(),
                                 static_cast<uint32_t>(stFrame.vecBytes.size()), MediaStreamFormat::kFrameKey);
    Flush(0);
  };
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordPlan));
  const int64_t qwStart = m_clock.Now();
  // A frame every 20 s for 150 s.
  for (int i = 0; i <= 7; ++i) {
    m_clock.Set(qwStart + i * 20);
    FeedKey(static_cast<std::size_t>(i));
  }
  auto vecRows = WindowRows("20240506", 0);
  ASSERT_EQ(2u, vecRows.size());
  EXPECT_EQ(std::to_string(qwStart), vecRows[0][0].second);
  EXPECT_EQ(std::to_string(qwStart + 60), vecRows[0][1].second);
  EXPECT_EQ(std::to_string(qwStart + 60), vecRows[1][0].second);
  EXPECT_EQ(std::to_string(qwStart + 120), vecRows[1][1].second);
  // Frames 0 to 2 in the first file (frame 3 at 60 s began the second), 3 to 5 in the second.
  const auto vecFiles = FilesUnder(m_strRecordPath);
  ASSERT_EQ(3u, vecFiles.size());
  std::string strFirst(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
  for (int i = 0; i < 3; ++i) {
    strFirst.append(vecFrames[static_cast<std::size_t>(i)].vecBytes.begin(),
                    vecFrames[static_cast<std::size_t>(i)].vecBytes.end());
  }
  EXPECT_EQ(strFirst, ReadFile(vecFiles[0]));

  const std::string strOther = m_folder.Sub("rec2");
  CreateFolders(strOther);
  m_pCore->Settings().SetRecordPath(strOther);
  m_clock.Set(qwStart + 150);
  FeedKey(8);
  vecRows = WindowRows("20240506", 0);
  ASSERT_EQ(3u, vecRows.size());
  EXPECT_EQ(std::to_string(qwStart + 150), vecRows[2][1].second);
  EXPECT_EQ(m_strRecordPath, vecRows[2][5].second);
  m_clock.Set(qwStart + 151);
  FeedKey(9);
  const auto vecNew = FilesUnder(strOther);
  ASSERT_EQ(1u, vecNew.size());
  EXPECT_EQ(strOther + "/record/20240506/0/0_20240506-071039.mp4", vecNew[0]);
  EXPECT_EQ(19 + vecFrames[8].vecBytes.size() + vecFrames[9].vecBytes.size(), ReadFile(vecNew[0]).size());
}

// The files are read by real readers: the player library opens them, the frame parser finds every
// frame whole, and FFmpeg decodes the H.264 once the frame headers are stripped.
TEST_F(RecordingTest, RecordFilesAreReadByThePlayerTheParserAndFfmpeg) {
  const auto vecFrames = DesktopTest::MakeFrames(150);
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  Feed(0, vecFrames);
  m_pCore->Recording().StopWindowRecord(0, 0);
  const auto vecFiles = FilesUnder(m_strRecordPath);
  ASSERT_EQ(1u, vecFiles.size());
  const std::string strFile = ReadFile(vecFiles[0]);
  std::size_t nVideo = 0;
  for (const auto& stFrame : vecFrames) nVideo += MediaStreamFormat::IsVideoFrame(static_cast<uint8_t>(stFrame.nFrameType)) ? 1 : 0;
  ASSERT_GT(nVideo, 50u);

  MP4Play::CFrameParser parser(1u << 24);
  const auto* pbyData = reinterpret_cast<const uint8_t*>(strFile.data());
  std::size_t nOffset = 0;
  std::size_t nUnits = 0;
  std::string strH264;
  MP4Play::tagParsedUnit stFirst = parser.Next(pbyData, strFile.size(), true);
  ASSERT_EQ(MP4Play::eParsedKind::FileHeader, stFirst.eKind);
  nOffset += stFirst.nBytes;
  while (nOffset < strFile.size()) {
    const MP4Play::tagParsedUnit stUnit = parser.Next(pbyData + nOffset, strFile.size() - nOffset, true);
    ASSERT_EQ(MP4Play::eParsedKind::Frame, stUnit.eKind) << "at " << nOffset;
    ASSERT_EQ(vecFrames[nUnits].vecBytes.size(), stUnit.nBytes);
    if (MediaStreamFormat::IsVideoFrame(stUnit.frameHeader.byFrameType)) {
      strH264.append(strFile, nOffset + MediaStreamFormat::kFrameHeaderExSize,
                     stUnit.nBytes - MediaStreamFormat::kFrameHeaderExSize);
    }
    nOffset += stUnit.nBytes;
    ++nUnits;
  }
  EXPECT_EQ(vecFrames.size(), nUnits);

  ASSERT_NE(0, MP4Play_OpenFile(100, vecFiles[0].c_str()));
  EXPECT_EQ(nVideo, MP4Play_GetFileTotalFrames(100));
  MP4Play_CloseFile(100);

  const std::string strRaw = m_folder.Sub("stripped.h264");
  ASSERT_TRUE(WriteFile(strRaw, strH264));
  const std::string strCommand = "ffprobe -v error -f h264 -count_frames -select_streams v:0 "
                                 "-show_entries stream=nb_read_frames,width,height -of csv=p=0 " +
                                 strRaw + " 2>&1";
  FILE* pPipe = popen(strCommand.c_str(), "r");
  ASSERT_NE(nullptr, pPipe);
  char acLine[256] = {};
  const bool bRead = std::fgets(acLine, sizeof acLine, pPipe) != nullptr;
  const int nStatus = pclose(pPipe);
  KESTO_NEEDS(nStatus != -1 && WEXITSTATUS(nStatus) != 127, "ffprobe (package ffmpeg)");
  ASSERT_TRUE(bRead);
  EXPECT_EQ(0, WEXITSTATUS(nStatus)) << acLine;
  EXPECT_EQ("320,240," + std::to_string(nVideo) + "\n", std::string(acLine));
}

// Stopping with frames still queued writes them into the file before it is closed and indexed.
TEST_F(RecordingTest, StopWritesWhatIsQueued) {
  const auto vecFrames = DesktopTest::MakeFrames(20);
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(3, eRecordManual));
  for (const auto& stFrame : vecFrames) {
    m_pCore->Engine().QueueFrame(3, 3, stFrame.vecBytes.data(),
                                 static_cast<uint32_t>(stFrame.vecBytes.size()), stFrame.nFrameType);
  }
  m_pCore->Recording().StopWindowRecord(3, 0);
  EXPECT_EQ(0u, m_pCore->Slots().Queue(3).Count());
  const auto vecFiles = FilesUnder(m_strRecordPath);
  ASSERT_EQ(1u, vecFiles.size());
  std::size_t nBytes = 19;
  for (const auto& stFrame : vecFrames) nBytes += stFrame.vecBytes.size();
  EXPECT_EQ(nBytes, ReadFile(vecFiles[0]).size());
  EXPECT_EQ(1u, WindowRows("20240506", 3).size());
}

// A plan of Monday 08:00-08:30 (one slot) starts within 10 s after 08:00 and ends within 10 s
// after 08:30; manual recordings are left alone by the plan.
TEST_F(RecordingTest, PlanOfOneHalfHour) {
  uint8_t abyGrid[337] = {};
  for (int i = 0; i < 336; ++i) abyGrid[i] = 2;
  abyGrid[RecordPlanEntry::SlotOf(1, 8, 0)] = 1;
  char acText[460];
  Base64Encode(abyGrid, acText);
  const std::string strRows =
      std::string("<RecordTime MAC=\"00-11-22-33-44-00\" name=\"cam0\" nDevChannel=\"0\" enable=\"1\" time=\"") +
      acText + "\"/><RecordTime MAC=\"00-11-22-33-44-01\" name=\"cam1\" nDevChannel=\"0\" enable=\"1\" time=\"" +
      acText + "\"/>";
  ASSERT_TRUE(WriteFile(m_folder.Sub("config/RecordTimeInfo.xml"), "<RecordTimeInfo>" + strRows + "</RecordTimeInfo>"));
  m_pCore->Plans().PlanChanged().store(true);
  // Window 1 records by hand before the plan's half hour.
  m_clock.Set(UtcTime(2024, 5, 6, 7, 59, 55));
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(1, eRecordManual));
  m_pCore->Plans().Pass();
  EXPECT_FALSE(Slot(0).IsRecording());
  m_clock.Set(UtcTime(2024, 5, 6, 8, 0, 5));
  m_pCore->Plans().Pass();
  EXPECT_TRUE(Slot(0).IsRecording());
  EXPECT_EQ(eRecordPlan, Slot(0).m_nRecordType);
  EXPECT_EQ(eRecordManual, Slot(1).m_nRecordType);
  // Window 2 starts by hand at 08:10.
  m_clock.Set(UtcTime(2024, 5, 6, 8, 10, 0));
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(2, eRecordManual));
  m_clock.Set(UtcTime(2024, 5, 6, 8, 29, 55));
  m_pCore->Plans().Pass();
  EXPECT_TRUE(Slot(0).IsRecording());
  m_clock.Set(UtcTime(2024, 5, 6, 8, 30, 5));
  m_pCore->Plans().Pass();
  EXPECT_FALSE(Slot(0).IsRecording());
  EXPECT_TRUE(Slot(1).IsRecording());
  EXPECT_TRUE(Slot(2).IsRecording());
  // A row that is off never starts, and ends a plan recording of its window at the next pass.
  m_clock.Set(UtcTime(2024, 5, 13, 8, 0, 5));
  m_pCore->Plans().Pass();
  EXPECT_TRUE(Slot(0).IsRecording());
  std::string strOff = strRows;
  strOff.replace(strOff.find("enable=\"1\""), 10, "enable=\"0\"");
  WriteFile(m_folder.Sub("config/RecordTimeInfo.xml"), "<RecordTimeInfo>" + strOff + "</RecordTimeInfo>");
  m_pCore->Plans().PlanChanged().store(true);
  m_pCore->Plans().Pass();
  EXPECT_FALSE(Slot(0).IsRecording());
}

// An alarm with endTime 30 records 30 to 40 seconds (the expiry runs every 10 s); a further alarm
// does not prolong it.
TEST_F(RecordingTest, AlarmRecordingOfThirtySeconds) {
  ASSERT_TRUE(WriteFile(m_folder.Sub("config/MotionRecordInfo.xml"),
                        "<MotionRecordInfo><MotionRecord srcMAC=\"00-11-22-33-44-02\" nSrcDevChannel=\"0\" "
                        "endTime=\"30\" enable=\"1\"/><MotionRecord srcMAC=\"00-11-22-33-44-03\" "
                        "nSrcDevChannel=\"0\" endTime=\"30\" enable=\"0\"/></MotionRecordInfo>"));
  // The windows' logins, as the alarm callback finds windows by them.
  m_pCore->Slots().LoginHandle(2).store(40);
  m_pCore->Slots().LoginHandle(3).store(41);
  auto* pAlarms = &m_pCore->Alarms();
  EXPECT_EQ(0, CAlarmRecording::AlarmCallBack(41, 1, 1, 0, 0, pAlarms));  // not enabled
  EXPECT_EQ(0, CAlarmRecording::AlarmCallBack(40, 2, 1, 0, 0, pAlarms));  // not an alarm
  EXPECT_EQ(-1, CAlarmRecording::AlarmCallBack(40, 1, 0, 0, 0, pAlarms));
  EXPECT_EQ(0, CAlarmRecording::AlarmCallBack(40, 1, 1, 0, 0, pAlarms));
  EXPECT_EQ(2u, pAlarms->Queued());
  const int64_t qwStart = m_clock.Now();
  pAlarms->Pass();
  pAlarms->Pass();
  EXPECT_FALSE(Slot(3).IsRecording());
  ASSERT_TRUE(Slot(2).IsRecording());
  EXPECT_EQ(eRecordAlarm, Slot(2).m_nRecordType);
  EXPECT_EQ(30, Slot(2).m_nAlarmRecordLength);
  Feed(2, DesktopTest::MakeFrames(3));
  int64_t qwStopped = 0;
  for (int nPass = 1; nPass <= 6 && qwStopped == 0; ++nPass) {
    m_clock.Set(qwStart + 3 + nPass * 10);
    if (nPass == 2) {
      CAlarmRecording::AlarmCallBack(40, 1, 1, 0, 0, pAlarms);
      pAlarms->Pass();
    }
    m_pCore->Recording().ExpireAlarmRecordings(m_clock.Now());
    if (!Slot(2).IsRecording()) qwStopped = m_clock.Now();
  }
  EXPECT_GE(qwStopped - qwStart, 30);
  EXPECT_LE(qwStopped - qwStart, 40);
  const auto vecRows = WindowRows("20240506", 2);
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ("3", vecRows[0][7].second);
  m_pCore->Slots().LoginHandle(2).store(-1);
  m_pCore->Slots().LoginHandle(3).store(-1);
}

// Record all starts every window with a MAC; stop all ends them (type 0 while exiting: no log).
TEST_F(RecordingTest, RecordAllAndStopAll) {
  ASSERT_TRUE(m_pCore->Recording().StartAllRecordings()->WaitFor(60000));
  for (int32_t i = 0; i < kWindowCount; ++i) {
    EXPECT_EQ(i < 4, Slot(i).IsRecording()) << i;
  }
  for (int32_t i = 0; i < 4; ++i) Feed(i, DesktopTest::MakeFrames(2));
  ASSERT_TRUE(m_pCore->StopRecordingsForExit(60000));
  for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(Slot(i).IsRecording());
  // Written at once while exiting: nothing waits in the queue.
  EXPECT_EQ(0u, m_pCore->Index().Pending());
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(1u, Rows(m_folder.Sub("config/db/record/20240506/" + std::to_string(i) + ".xml")).size());
  }
  const auto vecLog = Rows(m_folder.Sub("config/db/log/20240506/log.xml"));
  EXPECT_EQ(4u, vecLog.size());  // four starts, no stop rows
}

// A window whose files cannot be made reports the fault once and the recovery once; another
// window that writes meanwhile reports nothing.
TEST_F(RecordingTest, WriteFaultsArePerWindow) {
  CreateFolders(m_strRecordPath + "/record/20240506");
  // A file where window 0's folder should be: no record file can be made for it.
  ASSERT_TRUE(WriteFile(m_strRecordPath + "/record/20240506/0", "blocker"));
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(1, eRecordManual));
  const auto vecFrames = DesktopTest::MakeFrames(120);
  for (std::size_t i = 0; i < 3; ++i) {
    Feed(0, {vecFrames[i]});
    Feed(1, {vecFrames[i]});
  }
  EXPECT_TRUE(m_pCore->Recording().Recorder(0).WriteFaultPending());
  EXPECT_FALSE(m_pCore->Recording().Recorder(1).WriteFaultPending());
  std::remove((m_strRecordPath + "/record/20240506/0").c_str());
  // The next file of window 0 (the path is built again after a rotation); after the lost frames
  // it begins with the next key frame.
  m_pCore->Settings().nRecordFileSeconds.store(1);
  m_clock.Advance(2);
  std::size_t nNext = 3;
  for (; nNext < vecFrames.size() && vecFrames[nNext].nFrameType != MediaStreamFormat::kFrameKey; ++nNext) {
    Feed(0, {vecFrames[nNext]});
    EXPECT_TRUE(m_pCore->Recording().Recorder(0).WriteFaultPending()) << nNext;
  }
  ASSERT_LT(nNext, vecFrames.size());
  Feed(0, {vecFrames[nNext]});
  Feed(1, {vecFrames[3]});
  EXPECT_FALSE(m_pCore->Recording().Recorder(0).WriteFaultPending());
  const auto vecFaults = Rows(m_folder.Sub("config/db/logFault/20240506/log.xml"));
  ASSERT_EQ(2u, vecFaults.size());
  EXPECT_EQ("24", vecFaults[0][2].second);
  EXPECT_EQ(m_strRecordPath, vecFaults[0][3].second);
  EXPECT_EQ("25", vecFaults[1][2].second);
}

// The player's record mark: 1 while the window of that player key records and marks are shown.
TEST_F(RecordingTest, RecordMarkFollowsTheRecordStateAndTheSetting) {
  m_pCore->Slots().Update(0, [](ChannelRecord& stSlot) { stSlot.m_nPlayerKey = 0; });
  m_pCore->Settings().bShowRecordState.store(true);
  EXPECT_EQ(0, m_pCore->Recording().RecordMark(0));
  m_pCore->Recording().StartWindowRecord(0, eRecordManual);
  EXPECT_EQ(1, m_pCore->Recording().RecordMark(0));
  EXPECT_EQ(0, m_pCore->Recording().RecordMark(1));
  m_pCore->Settings().bShowRecordState.store(false);
  EXPECT_EQ(0, m_pCore->Recording().RecordMark(0));
}

// The main window closes without the exit command (the window's close, or a shutdown for any
// reason) while frames are queued and index items wait: every recording ends with what was
// queued written, and every item is in the index.
TEST_F(RecordingTest, ShutdownWithFramesQueuedEndsEveryRecordingIndexed) {
  m_pCore->Settings().nRecordFileSeconds.store(60);
  const auto vecFrames = DesktopTest::MakeFrames(40);
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(i, eRecordManual));
  // A finished file of window 0 waits in the index queue.
  Feed(0, {vecFrames[0]});
  // Past the record file time and the wait for a key frame: the next frame ends the file.
  m_clock.Advance(91);
  Feed(0, {vecFrames[1]});
  EXPECT_EQ(1u, m_pCore->Index().Pending());
  for (int32_t i = 0; i < 3; ++i) {
    for (const auto& stFrame : vecFrames) {
      m_pCore->Engine().QueueFrame(i, i, stFrame.vecBytes.data(),
                                   static_cast<uint32_t>(stFrame.vecBytes.size()), stFrame.nFrameType);
    }
  }
  m_pCore->Shutdown();
  std::size_t nFrameBytes = 0;
  for (const auto& stFrame : vecFrames) nFrameBytes += stFrame.vecBytes.size();
  std::size_t nRows = 0;
  for (int32_t i = 0; i < 3; ++i) {
    // Every frame a window was given is in its files (past their headers), none twice.
    std::size_t nWritten = 0;
    const auto vecRows = Rows(m_folder.Sub("config/db/record/20240506/" + std::to_string(i) + ".xml"));
    for (const auto& vecRow : vecRows) nWritten += ReadFile(vecRow[6].second).size() - 19;
    nRows += vecRows.size();
    EXPECT_EQ(nFrameBytes + (i == 0 ? vecFrames[0].vecBytes.size() + vecFrames[1].vecBytes.size() : 0),
              nWritten) << i;
    EXPECT_FALSE(Slot(i).IsRecording());
  }
  EXPECT_EQ(nRows, FilesUnder(m_strRecordPath).size());
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/OpenRecordFiles.xml")).empty());
}

// Rotated files each begin with a key frame: the file that has lasted its time ends before the
// next key frame, and FFmpeg decodes every picture of every file without a missing reference.
TEST_F(RecordingTest, RotationBeginsEachFileWithAKeyFrame) {
  m_pCore->Settings().nRecordFileSeconds.store(3);
  // 12 s of a stream with a key frame each second; the clock moves with the frames, so the
  // limit falls on predicted frames.
  const auto vecFrames = DesktopTest::MakeFrames(600);
  const int64_t qwStart = m_clock.Now();
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  FeedLive(0, vecFrames, qwStart);
  m_pCore->Recording().StopWindowRecord(0, eRecordManual);
  const auto vecFiles = FilesUnder(m_strRecordPath);
  ASSERT_GE(vecFiles.size(), 3u);
  std::size_t nVideoInFiles = 0;
  for (const std::string& strPath : vecFiles) {
    int32_t nFirstType = 0;
    std::size_t nVideo = 0;
    const std::string strH264 = StrippedH264(ReadFile(strPath), nFirstType, nVideo);
    EXPECT_EQ(MediaStreamFormat::kFrameKey, nFirstType) << strPath;
    nVideoInFiles += nVideo;
    const std::string strRaw = m_folder.Sub("stripped.h264");
    ASSERT_TRUE(WriteFile(strRaw, strH264));
    std::string strOutput;
    const int nExit = RunCommand("ffprobe -v error -f h264 -count_frames -select_streams v:0 "
                                 "-show_entries stream=nb_read_frames -of csv=p=0 " + strRaw,
                                 strOutput);
    KESTO_NEEDS(nExit != -1 && nExit != 127, "ffprobe (package ffmpeg)");
    // Nothing but the count: a file starting mid-GOP makes FFmpeg report "non-existing PPS".
    EXPECT_EQ(std::to_string(nVideo) + "\n", strOutput) << strPath;
  }
  // No frame was lost between the files.
  std::size_t nVideoFed = 0;
  for (const auto& stFrame : vecFrames) nVideoFed += MediaStreamFormat::IsVideoFrame(static_cast<uint8_t>(stFrame.nFrameType)) ? 1 : 0;
  EXPECT_EQ(nVideoFed, nVideoInFiles);
}

namespace {

// A tmpfs of a few pages mounted over a folder while the fixture lives (needs root).
class CSmallDisk {
 public:
  CSmallDisk(const std::string& strPath, std::size_t nBytes) : m_strPath(strPath) {
    CreateFolders(strPath);
    const std::string strOptions = "size=" + std::to_string(nBytes);
    m_bMounted = mount("tmpfs", strPath.c_str(), "tmpfs", 0, strOptions.c_str()) == 0;
  }
  ~CSmallDisk() {
    if (m_bMounted) umount2(m_strPath.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_bMounted; }

 private:
  std::string m_strPath;
  bool m_bMounted = false;
};

}  // namespace

// A record disk that fills up: the fault is logged once, no file is left that holds no frame,
// no file is made while the disk stays full, and every file kept is indexed with the length of
// the media it holds, not the record file time.
TEST_F(RecordingTest, FullRecordDiskKeepsNoEmptyFileAndIndexesRealLengths) {
  const auto vecFrames = DesktopTest::MakeFrames(900);
  std::size_t nBytes = 0;
  for (const auto& stFrame : vecFrames) nBytes += stFrame.vecBytes.size();
  // Room for about a third of the stream.
  CSmallDisk disk(m_strRecordPath, (nBytes / 3 + 4095) / 4096 * 4096);
  KESTO_NEEDS(disk.Mounted(), "mounting a tmpfs (run as root)");
  m_pCore->Settings().nRecordFileSeconds.store(5);
  const int64_t qwStart = m_clock.Now();
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  const std::size_t nHalf = vecFrames.size() / 2;
  FeedLive(0, {vecFrames.begin(), vecFrames.begin() + static_cast<std::ptrdiff_t>(nHalf)}, qwStart);
  EXPECT_TRUE(m_pCore->Recording().Recorder(0).WriteFaultPending());
  const std::size_t nFilesWhenFull = FilesUnder(m_strRecordPath).size();
  // Several more file periods on the full disk.
  FeedLive(0, {vecFrames.begin() + static_cast<std::ptrdiff_t>(nHalf), vecFrames.end()},
           qwStart + FrameSeconds(vecFrames[nHalf]) - FrameSeconds(vecFrames.front()));
  m_pCore->Recording().StopWindowRecord(0, eRecordManual);
  const auto vecFiles = FilesUnder(m_strRecordPath);
  EXPECT_EQ(nFilesWhenFull, vecFiles.size());
  for (const std::string& strPath : vecFiles) {
    EXPECT_GT(ReadFile(strPath).size(), MediaStreamFormat::kFileHeaderSize) << strPath;
  }
  const auto vecRows = WindowRows("20240506", 0);
  ASSERT_EQ(vecFiles.size(), vecRows.size());
  for (const auto& vecRow : vecRows) {
    const std::string strPath = vecRow[6].second;
    EXPECT_TRUE(std::find(vecFiles.begin(), vecFiles.end(), strPath) != vecFiles.end()) << strPath;
    const int64_t qwLength = std::stoll(vecRow[1].second) - std::stoll(vecRow[0].second);
    const double dMedia = MediaSecondsOf(ReadFile(strPath));
    EXPECT_LE(static_cast<double>(qwLength), dMedia + 1.0) << strPath;
    EXPECT_GE(static_cast<double>(qwLength), dMedia - 1.0) << strPath;
  }
  const auto vecFaults = Rows(m_folder.Sub("config/db/logFault/20240506/log.xml"));
  ASSERT_EQ(1u, vecFaults.size());
  EXPECT_EQ("24", vecFaults[0][2].second);
  EXPECT_TRUE(Rows(m_folder.Sub("config/db/record/OpenRecordFiles.xml")).empty());
}

// A file left open by a run that ended without closing it is entered at the next start with the
// length of its media, though it was last written well after its last frame.
TEST_F(RecordingTest, RecoveredFileIsIndexedWithItsMediaLength) {
  // 146 video frames at 25 a second: 5.8 s.
  const auto vecAll = DesktopTest::MakeFrames(400);
  std::vector<DesktopTest::StreamFrame> vecFrames;
  std::size_t nVideo = 0;
  for (const auto& stFrame : vecAll) {
    if (nVideo == 146) break;
    vecFrames.push_back(stFrame);
    nVideo += MediaStreamFormat::IsVideoFrame(static_cast<uint8_t>(stFrame.nFrameType)) ? 1 : 0;
  }
  const int64_t qwStart = m_clock.Now();
  const std::string strPath = m_strRecordPath + "/record/20240506/0/0_20240506-070809.mp4";
  CreateFolders(m_strRecordPath + "/record/20240506/0");
  CreateFolders(m_folder.Sub("config/db/record"));
  std::string strFile(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
  for (const auto& stFrame : vecFrames) strFile.append(stFrame.vecBytes.begin(), stFrame.vecBytes.end());
  ASSERT_TRUE(WriteFile(strPath, strFile));
  struct utimbuf stTimes {};
  stTimes.actime = static_cast<time_t>(qwStart + 60);
  stTimes.modtime = static_cast<time_t>(qwStart + 60);
  ASSERT_EQ(0, utime(strPath.c_str(), &stTimes));
  ASSERT_TRUE(WriteFile(m_folder.Sub("config/db/record/OpenRecordFiles.xml"),
                        "<OpenRecordFiles><RowData startTime=\"" + std::to_string(qwStart) +
                            "\" deviceMAC=\"00-11-22-33-44-00\" deviceid=\"VEXO-000000\" channel=\"0\" "
                            "recordDiskName=\"" + m_strRecordPath + "\" recordName=\"" + strPath +
                            "\" recordType=\"2\"/></OpenRecordFiles>"));
  ASSERT_EQ(1u, m_pCore->Index().RecoverOpenFiles());
  const auto vecRows = WindowRows("20240506", 0);
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(std::to_string(qwStart + 6), vecRows[0][1].second);
}

// Whether a file holds the expected bytes; where they first differ when not (the bytes are
// media, too many to print).
::testing::AssertionResult SameBytes(const std::string& strExpected, const std::string& strFile) {
  if (strExpected == strFile) return ::testing::AssertionSuccess();
  const auto itPair = std::mismatch(strExpected.begin(), strExpected.end(), strFile.begin(), strFile.end());
  return ::testing::AssertionFailure() << "expected " << strExpected.size() << " bytes, the file holds "
                                       << strFile.size() << "; they differ from byte "
                                       << (itPair.first - strExpected.begin());
}

// A recording that starts inside a group of pictures begins its first file at the next key
// frame: the predicted pictures and the sound before it are not written, every frame from it on
// is. So does the file after a link loss.
TEST_F(RecordingTest, RecordingBeginsAtItsFirstKeyFrame) {
  const auto vecAll = DesktopTest::MakeFrames(240);
  auto isKey = [](const DesktopTest::StreamFrame& stFrame) {
    return stFrame.nFrameType == MediaStreamFormat::kFrameKey;
  };
  auto expectedFile = [](std::vector<DesktopTest::StreamFrame>::const_iterator itFrom,
                         std::vector<DesktopTest::StreamFrame>::const_iterator itEnd) {
    std::string strFile(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
    for (auto it = itFrom; it != itEnd; ++it) strFile.append(it->vecBytes.begin(), it->vecBytes.end());
    return strFile;
  };
  // Two stretches that each begin right after a key frame, so that predicted pictures and sound
  // come before the next one.
  const auto itKey1 = std::find_if(vecAll.begin(), vecAll.end(), isKey);
  ASSERT_NE(vecAll.end(), itKey1);
  const auto itKey2 = std::find_if(itKey1 + 1, vecAll.end(), isKey);
  ASSERT_NE(vecAll.end(), itKey2);
  const auto itKey3 = std::find_if(itKey2 + 1, vecAll.end(), isKey);
  ASSERT_NE(vecAll.end(), itKey3);
  const auto itKey4 = std::find_if(itKey3 + 1, vecAll.end(), isKey);
  ASSERT_NE(vecAll.end(), itKey4);
  ASSERT_GT(itKey2 - itKey1, 2);
  const std::vector<DesktopTest::StreamFrame> vecFirst(itKey1 + 1, itKey3);
  const std::vector<DesktopTest::StreamFrame> vecSecond(itKey3 + 1, vecAll.end());

  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  FeedLive(0, vecFirst, m_clock.Now());
  const std::string strFirst = m_pCore->Recording().Recorder(0).Context().m_strRecordName;
  // The link is lost and comes back: the next file begins at a key frame too.
  m_pCore->Recording().Recorder(0).CloseAndIndexForRestart();
  m_clock.Advance(5);
  FeedLive(0, vecSecond, m_clock.Now());
  const std::string strSecond = m_pCore->Recording().Recorder(0).Context().m_strRecordName;
  m_pCore->Recording().StopWindowRecord(0, eRecordManual);

  ASSERT_NE(strFirst, strSecond);
  EXPECT_TRUE(SameBytes(expectedFile(itKey2, itKey3), ReadFile(strFirst)));
  EXPECT_TRUE(SameBytes(expectedFile(itKey4, vecAll.end()), ReadFile(strSecond)));
  EXPECT_EQ(2u, FilesUnder(m_strRecordPath).size());
}

namespace {

// Runs fnWork on a thread in a mount namespace of its own, with a tmpfs of nBytes mounted over
// the folder: nothing outside that thread sees the mount, and it goes when the thread ends.
// False when the namespace or the mount could not be made (it needs root).
bool RunOnPrivateTmpfs(const std::string& strFolder, std::size_t nBytes,
                       const std::function<void()>& fnWork) {
  bool bMounted = false;
  std::thread worker([&] {
    if (unshare(CLONE_NEWNS) != 0) return;
    // Mounts made here stay in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    const std::string strOptions = "size=" + std::to_string(nBytes);
    if (mount("tmpfs", strFolder.c_str(), "tmpfs", 0, strOptions.c_str()) != 0) return;
    bMounted = true;
    fnWork();
  });
  worker.join();
  return bMounted;
}

// Writes to the file until the disk takes no byte more.
void FillDisk(const std::string& strPath) {
  const int hFile = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(hFile, 0);
  const std::vector<char> vecChunk(65536, 'f');
  for (std::size_t nChunk : {vecChunk.size(), std::size_t{1}}) {
    while (write(hFile, vecChunk.data(), nChunk) > 0) {
    }
  }
  close(hFile);
}

std::size_t LongestZeroRun(const std::string& strBytes) {
  std::size_t nLongest = 0;
  std::size_t nRun = 0;
  for (char c : strBytes) {
    nRun = c == '\0' ? nRun + 1 : 0;
    nLongest = std::max(nLongest, nRun);
  }
  return nLongest;
}

// The bytes that the frames of a record file cover, walking their headers from the file header.
std::size_t FrameWalkEnd(const std::string& strFile) {
  std::size_t nOffset = MediaStreamFormat::kFileHeaderSize;
  while (nOffset + MediaStreamFormat::kFrameHeaderSize <= strFile.size()) {
    MediaStreamFormat::StreamFrameHeader stHeader{};
    if (!MediaStreamFormat::DecodeFrameHeader(reinterpret_cast<const uint8_t*>(strFile.data()) + nOffset,
                                              strFile.size() - nOffset, stHeader)) {
      break;
    }
    const std::size_t nNext = nOffset + MediaStreamFormat::kFrameHeaderSize + stHeader.dwLength;
    if (nNext > strFile.size()) break;
    nOffset = nNext;
  }
  return nOffset;
}

}  // namespace

// The record disk fills up in the middle of a frame and has room again before the next key
// frame: the part of the frame is cut off, and the key frame is written right after the last
// whole frame, so the file holds no run of zero bytes and its frames reach its end.
TEST_F(RecordingTest, FramesAfterAFullDiskFollowTheLastWholeFrame) {
  const auto vecFrames = DesktopTest::MakeFrames(200);
  ASSERT_EQ(MediaStreamFormat::kFrameKey, vecFrames[0].nFrameType);
  // The record writer threads live outside the mount namespace of the test's thread, which
  // writes the frames itself.
  m_pCore->Recording().StopWriters();
  bool bRan = false;
  const bool bMounted = RunOnPrivateTmpfs(m_strRecordPath, 1u << 20, [&] {
    bRan = true;
    ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
    Feed(0, {vecFrames[0]});
    const std::string strFile = m_pCore->Recording().Recorder(0).Context().m_strRecordName;
    ASSERT_TRUE(Exists(strFile));
    const std::string strFiller = m_strRecordPath + "/filler";
    FillDisk(strFiller);
    // Frames until one does not fit; the disk takes what is left of the file's last page.
    std::size_t nFailed = 0;
    off_t qwSizeBefore = 0;
    for (std::size_t i = 1; i < vecFrames.size() && nFailed == 0; ++i) {
      struct stat st {};
      ASSERT_EQ(0, stat(strFile.c_str(), &st));
      qwSizeBefore = st.st_size;
      Feed(0, {vecFrames[i]});
      if (m_pCore->Recording().Recorder(0).WriteFaultPending()) nFailed = i;
    }
    ASSERT_NE(0u, nFailed);
    ASSERT_NE(0, qwSizeBefore % 4096) << "the failed frame found no room at all: nothing to cut";
    const auto itNextKey = std::find_if(vecFrames.begin() + static_cast<std::ptrdiff_t>(nFailed) + 1,
                                        vecFrames.end(), [](const DesktopTest::StreamFrame& stFrame) {
                                          return stFrame.nFrameType == MediaStreamFormat::kFrameKey;
                                        });
    ASSERT_NE(vecFrames.end(), itNextKey);
    // Room again before the next frame.
    ASSERT_EQ(0, unlink(strFiller.c_str()));
    Feed(0, {vecFrames.begin() + static_cast<std::ptrdiff_t>(nFailed) + 1, vecFrames.end()});
    EXPECT_FALSE(m_pCore->Recording().Recorder(0).WriteFaultPending());
    m_pCore->Recording().StopWindowRecord(0, eRecordManual);

    std::string strExpected(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
    for (std::size_t i = 0; i < nFailed; ++i) {
      strExpected.append(vecFrames[i].vecBytes.begin(), vecFrames[i].vecBytes.end());
    }
    for (auto it = itNextKey; it != vecFrames.end(); ++it) {
      strExpected.append(it->vecBytes.begin(), it->vecBytes.end());
    }
    const std::string strWritten = ReadFile(strFile);
    EXPECT_EQ(LongestZeroRun(strExpected), LongestZeroRun(strWritten));
    EXPECT_EQ(strWritten.size(), FrameWalkEnd(strWritten));
    EXPECT_TRUE(SameBytes(strExpected, strWritten));
  });
  KESTO_NEEDS(bMounted, "a private mount namespace with a tmpfs (run as root)");
  EXPECT_TRUE(bRan);
}
