// The remote download manager through the real client interface unit against the virtual
// device: the data size of a section answered as a history-stream event, and a section downloaded
// into record files that FFmpeg decodes. The cases run once the unit is built with the suite
// (NVR_HAVE_KESTOCIU); the download itself needs a unit that writes download files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "CRecordService.h"
#include "CRemoteDownloadManager.h"
#include "DownloadMessages.h"
#include "DownloadTestSupport.h"
#include "KestoTestEnvironment.h"
#include "Kesto_MP4Play.h"
#include "PlatformTestFolder.h"
#include "RealUnitSupport.h"
#include "StoragePaths.h"

namespace {

using DownloadTest::CTestWindow;
using NvrDownload::CRemoteDownloadManager;

// The simulated recordings are laid out in milliseconds since 1970, while Section gives calendar
// fields. Both must name the same day, or the download finds nothing in its section.
constexpr uint64_t kDayMs = 1748736000000ull;  // 2025-06-01 00:00:00 UTC
constexpr uint64_t kMinuteMs = 60000;

class DownloadEndToEndTest : public StorageTest::CRealUnitTest {
 protected:
  // Posts go to windows through plain pointers, so the manager is stopped and unsubscribed first,
  // before the base class takes its own part down.
  void TearDown() override {
    m_manager.Stop();
    m_manager.UnSubscribeEvent();
    StorageTest::CRealUnitTest::TearDown();
  }
  // Only the minutes vary; the day and the hour 10 are fixed, so Section(1, 0, 1) is 10:00:00 to
  // 10:01:00 on 2025-06-01. The channel counts from zero here, whereas the file name checked below
  // shows channel 1 as 02.
  HistoryStreamCreatePara Section(uint32_t dwChannel, uint16_t wFromMinute, uint16_t wToMinute) {
    HistoryStreamCreatePara stCondition{};
    stCondition.m_dwDiskGroup = 1;
    stCondition.m_dwChannel = dwChannel;
    stCondition.m_dwEnableEndTime = 1;
    stCondition.m_stBeginTime = {2025, 6, 1, 10, wFromMinute, 0};
    stCondition.m_stEndTime = {2025, 6, 1, 10, wToMinute, 0};
    stCondition.m_dwStreamType = 15;
    stCondition.m_dwTransportType = 1;
    return stCondition;
  }

  // Members are destroyed in reverse order: the manager goes first, then the window it posts to,
  // then the folder it writes in.
  PlatformTest::CTempFolder m_folder;
  CTestWindow m_window;
  CRemoteDownloadManager m_manager{std::chrono::milliseconds(50)};
};

NVR_REAL_TEST(DownloadEndToEndTest, TheSizeOfASectionArrivesAsTheDevicesEvent) {
  NCL::DVSADevice& nvr = LogIn();
  m_pDevice->State().UpdateRemoteState([](DeviceSim::CDeviceState::tagRemoteState& stState) { stState.dwDataSize = 4321; });
  CTestWindow sizeWindow;
  ASSERT_TRUE(m_manager.SubscribeEvent(nvr.GetHandle(), &sizeWindow));
  ASSERT_TRUE(m_manager.GetDataSize(Section(0, 0, 30)));
  ASSERT_TRUE(sizeWindow.WaitFor(NvrDownload::WM_DOWNLOAD_SIZE));
  // The whole list is compared, so a second post for the same request would fail as well. wParam
  // carries the request's id and lParam the size, 4321.
  EXPECT_EQ((std::vector<CTestWindow::tagMessage>{
                {NvrDownload::WM_DOWNLOAD_SIZE, static_cast<intptr_t>(m_manager.GetSizeRequestId()), 4321}}),
            sizeWindow.Messages());
  // An answer to an earlier request is not posted again.
  ASSERT_TRUE(m_manager.GetDataSize(Section(0, 0, 30)));
  // The first answer is still in the list, so the wait asks for two, and index 1 is the answer to
  // the second request.
  ASSERT_TRUE(sizeWindow.WaitFor(NvrDownload::WM_DOWNLOAD_SIZE, 2));
  EXPECT_EQ(static_cast<intptr_t>(m_manager.GetSizeRequestId()), sizeWindow.Messages()[1].wParam);
}

NVR_REAL_TEST(DownloadEndToEndTest, ASectionBecomesFilesOfTheDeviceThatFfmpegDecodes) {
  KESTO_NEEDS(UnitHas("QW_SDA_CreateStream"), "a client interface unit that writes download files");
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  ASSERT_NE(nullptr, pRecords);
  // The device must hold nothing but the minute generated below, so that each file in the folder
  // can come only from it.
  pRecords->Recordings().Clear();
  DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(1);
  // Small pictures at a low rate keep the transfer short: 200000 bits a second for 60 seconds is
  // about 1.5 MB.
  stSource.wWidth = 176;
  stSource.wHeight = 144;
  stSource.dwBitRateBps = 200000;
  // Ten hours are 36000000 ms, which gives 1748772000000, the begin of Section(1, 0, 1) in the
  // recordings' own unit.
  const uint64_t qwTen = kDayMs + 10 * 60 * kMinuteMs;
  ASSERT_EQ(1u, pRecords->Recordings().AddGenerated(stSource, qwTen, qwTen + kMinuteMs, kMinuteMs, 1));
  NCL::DVSADevice& nvr = LogIn();
  const std::string strFolder = m_folder.Path() + "/";
  m_manager.Start(&m_window, &nvr, Section(1, 0, 1), 30, strFolder);
  ASSERT_TRUE(m_window.WaitFor(NvrDownload::WM_DOWNLOAD_OVERALL, 1, std::chrono::seconds(120)))
      << ::testing::PrintToString(m_window.Numbers());
  m_manager.Stop();
  // The unit may write the whole minute before the first poll, which then sees the end report:
  // progress is posted only for the polls that found the transfer going.
  const std::vector<uint32_t> vecNumbers = m_window.Numbers();
  ASSERT_FALSE(vecNumbers.empty());
  EXPECT_EQ(NvrDownload::WM_DOWNLOAD_BEGINALL, vecNumbers.front());
  EXPECT_EQ(NvrDownload::WM_DOWNLOAD_OVERALL, vecNumbers.back());
  EXPECT_EQ(0, std::count(vecNumbers.begin(), vecNumbers.end(), NvrDownload::WM_DOWNLOAD_FAILED));
  // Positions are seconds of the day: 10:00:00 is 10 * 3600 = 36000 and the end at 10:01:00 is
  // 36060. Zero is also accepted, for a record that has no position yet.
  for (const NvrDownload::tagRemoteDownloadProgress& stProgress : m_window.Progress()) {
    EXPECT_TRUE(stProgress.dwPosition == 0 || (stProgress.dwPosition >= 36000 && stProgress.dwPosition <= 36060))
        << stProgress.dwPosition;
  }

  // The prefix stops after the first digit of the minute, so it fits any start from 10:00 to
  // 10:09.
  const std::string strPrefix = strFolder + NvrStorage::DeviceKeyOf(nvr.GetMacAddress()) + "-02-20250601100";
  std::vector<std::string> vecFiles;
  // The names are collected before the loop because the loop writes .h264 files into the same
  // folder, and a listing still in progress could pick those up.
  for (const auto& stEntry : std::filesystem::directory_iterator(m_folder.Path())) vecFiles.push_back(stEntry.path().string());
  ASSERT_FALSE(vecFiles.empty());
  for (const std::string& strPath : vecFiles) {
    SCOPED_TRACE(strPath);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for the prefix.
    EXPECT_EQ(0u, strPath.rfind(strPrefix, 0));
    EXPECT_EQ(".mp4", strPath.substr(strPath.size() - 4));
    std::string strH264;
    std::size_t nVideo = 0;
    bool bFirstIsKey = false;
    std::string strReason;
    ASSERT_TRUE(StorageTest::StripVideo(PlatformTest::ReadFile(strPath), strH264, nVideo, bFirstIsKey, strReason))
        << strReason;
    EXPECT_TRUE(bFirstIsKey);
    // A full minute would be 25 * 60 = 1500 pictures; the bound stays far below that.
    EXPECT_GT(nVideo, 100u) << "a minute at 25 pictures a second";
    const std::string strRaw = strPath + ".h264";
    ASSERT_TRUE(PlatformTest::WriteFile(strRaw, strH264));
    std::string strOutput;
    // At this log level ffmpeg prints nothing but errors, and the null output discards the decoded
    // pictures. It can report a damaged picture and still exit with 0, so the exit code and the
    // empty output are both checked.
    const int nExit = StorageTest::RunCommand("ffmpeg -nostdin -v error -f h264 -i " + strRaw + " -f null -", strOutput);
    // A shell answers 127 when it cannot find the command, which says nothing about the files.
    KESTO_NEEDS(nExit != 127 && nExit != -1, "ffmpeg (package ffmpeg)");
    EXPECT_EQ(0, nExit) << strOutput;
    EXPECT_EQ("", strOutput);
  }
}

}  // namespace
