// The remote download window offscreen: its refusals, the size request and answer, the type
// icons, start and progress; and the remote playback window's download, snapshot, enlarge and
// full-screen wiring over the fake unit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "CPlaybackResultPanel.h"
#include "CRemoteDownloadDialog.h"
#include "CRemoteDownloadManager.h"
#include "CRemotePlaybackDialog.h"
#include "CVideoSurface.h"
#include "DVSADevice.h"
#include "KestoQtTestApplication.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "PlaybackTestSections.h"
#include "PlayerButtonImages.h"

namespace {

using NvrPlayback::CRemoteDownloadDialog;
using NvrPlayback::SDateTimeRecord;

SDateTimeRecord Time(int h, int m, int s, int day = 5) {
  SDateTimeRecord record;
  record.wYear = 2024;
  record.wMonth = 3;
  record.wDay = static_cast<uint16_t>(day);
  record.wHour = static_cast<uint16_t>(h);
  record.wMinute = static_cast<uint16_t>(m);
  record.wSecond = static_cast<uint16_t>(s);
  return record;
}

class CRemoteDownloadDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    CRemoteDownloadDialog::tagOwner owner;
    owner.querySize = [this] {
      ++m_nSizeRequests;
      return m_bSizeSent;
    };
    owner.start = [this] { ++m_nStarts; };
    owner.stop = [this] { ++m_nStops; };
    owner.isRunning = [this] { return m_bRunning; };
    owner.setRange = [this](const std::string& strFolder, const SDateTimeRecord&, const SDateTimeRecord& end) {
      m_strPanelFolder = strFolder;
      m_panelEnd = end;
    };
    m_pDialog = std::make_unique<CRemoteDownloadDialog>(std::move(owner), [](const std::string& strKey) { return strKey; });
    m_pDialog->Prepare(m_folder.Path(), Time(10, 0, 0), Time(10, 30, 0), 15);
  }
  void TearDown() override { m_pDialog.reset(); }

  PlatformTest::CTempFolder m_folder;
  std::unique_ptr<CRemoteDownloadDialog> m_pDialog;
  int m_nSizeRequests = 0, m_nStarts = 0, m_nStops = 0;
  bool m_bSizeSent = true;
  bool m_bRunning = false;
  std::string m_strPanelFolder;
  SDateTimeRecord m_panelEnd;
};

TEST_F(CRemoteDownloadDialogTest, AStartNeedsASizeThatFitsTheFreeSpace) {
  CRemoteDownloadDialog& dialog = *m_pDialog;
  EXPECT_FALSE(dialog.FreeEdit().text().isEmpty());
  EXPECT_TRUE(dialog.SizeEdit().text().isEmpty());
  dialog.Button(852)->click();
  EXPECT_EQ("IDS_DOWNLOAD_ERRSPACE1", dialog.LastMessage());
  EXPECT_EQ(0, m_nStarts);

  // The size request: pending until the answer, type clicks ignored meanwhile.
  dialog.Button(854)->click();
  EXPECT_EQ(1, m_nSizeRequests);
  EXPECT_TRUE(dialog.Model().IsSizeQueryPending());
  dialog.OnTypeClicked(1);
  EXPECT_EQ(15u, dialog.Model().GetRecordTypeMask());
  dialog.SetDataSize(2048);
  EXPECT_EQ(QStringLiteral("2.00"), dialog.SizeEdit().text());
  EXPECT_FALSE(dialog.Model().IsSizeQueryPending());
  dialog.Button(852)->click();
  EXPECT_EQ(1, m_nStarts);
  EXPECT_EQ(m_folder.Path(), m_strPanelFolder);

  // The progress of 1 MiB of the 2 MiB, at 10:12:03.
  dialog.ShowProgress(1048576, 10 * 3600 + 12 * 60 + 3);
  EXPECT_EQ(QStringLiteral("50%"), dialog.PercentLabel().text());
  dialog.ShowProgress(5 * 1048576, 0);  // beyond the size: ignored
  EXPECT_EQ(QStringLiteral("50%"), dialog.PercentLabel().text());
  m_bRunning = true;
  dialog.UpdateDownloadState(false);
  EXPECT_FALSE(dialog.Button(852)->isEnabled());
  EXPECT_TRUE(dialog.Button(312)->isEnabled());
  dialog.Button(312)->click();
  EXPECT_EQ(1, m_nStops);
  dialog.OnTypeClicked(2);  // ignored while running
  EXPECT_EQ(15u, dialog.Model().GetRecordTypeMask());
  m_bRunning = false;
  dialog.UpdateDownloadState(true);
  EXPECT_EQ(QStringLiteral("100%"), dialog.PercentLabel().text());
  EXPECT_EQ("IDS_DOWNLOAD_OVER", dialog.LastMessage());

  // A type change forgets the size; a device that cannot tell it refuses the start.
  dialog.OnTypeClicked(2);
  EXPECT_EQ(13u, dialog.Model().GetRecordTypeMask());
  EXPECT_TRUE(dialog.SizeEdit().text().isEmpty());
  dialog.SetDataSize(-1);
  dialog.Button(852)->click();
  EXPECT_EQ("IDS_DOWNLOAD_ERRSPACE2", dialog.LastMessage());
  // More than the disk has free.
  dialog.SetDataSize(int64_t{1} << 40);
  dialog.Button(852)->click();
  EXPECT_EQ("IDS_DOWNLOAD_ERRSPACE3", dialog.LastMessage());
  EXPECT_EQ(1, m_nStarts);
}

// The five type icons show the legend's pictures, checked or not as the flags stand, after each
// click that changes them.
TEST_F(CRemoteDownloadDialogTest, TheTypeIconsShowTheRecordTypePictures) {
  CRemoteDownloadDialog& dialog = *m_pDialog;
  const auto shown = [&] {
    std::vector<int32_t> vecLooks;
    for (int32_t i = 0; i < 5; ++i) {
      const QImage image = dialog.TypeIcon(i).pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      vecLooks.push_back(image == NvrPlayback::RecordTypeImage(i, true) ? 1 : image == NvrPlayback::RecordTypeImage(i, false) ? 0 : -1);
    }
    return vecLooks;
  };
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1}), shown());
  struct tagStep {
    int32_t iClick;
    std::vector<int32_t> vecLooks;
  };
  const tagStep kSteps[] = {{3, {0, 1, 1, 0, 1}}, {0, {1, 1, 1, 1, 1}}, {1, {0, 0, 1, 1, 1}},
                            {2, {0, 0, 0, 1, 1}}, {1, {0, 1, 0, 1, 1}}, {2, {1, 1, 1, 1, 1}}};
  for (const tagStep& step : kSteps) {
    dialog.OnTypeClicked(step.iClick);
    EXPECT_EQ(step.vecLooks, shown()) << step.iClick;
  }
  // A mask from the panel: the pictures follow it.
  dialog.Prepare(m_folder.Path(), Time(10, 0, 0), Time(10, 30, 0), 0x5);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 0, 1, 0}), shown());
}

TEST_F(CRemoteDownloadDialogTest, TimesMustBeOneDayInOrderAndEveryChangeForgetsTheSize) {
  CRemoteDownloadDialog& dialog = *m_pDialog;
  dialog.SetDataSize(10);
  dialog.EndEdit().setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
  EXPECT_TRUE(dialog.SizeEdit().text().isEmpty());
  EXPECT_EQ(10, m_panelEnd.wHour);
  dialog.Button(854)->click();
  EXPECT_EQ("IDS_DOWNLOAD_ERRTIME", dialog.LastMessage());
  EXPECT_EQ(0, m_nSizeRequests);
  dialog.EndEdit().setDateTime(QDateTime(QDate(2024, 3, 6), QTime(1, 0, 0)));
  dialog.Button(854)->click();
  EXPECT_EQ("IDS_DOWNLOAD_ERRTIME1", dialog.LastMessage());
  EXPECT_EQ(0, m_nSizeRequests);
  // A request that did not go out leaves nothing pending.
  dialog.EndEdit().setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 1)));
  m_bSizeSent = false;
  dialog.Button(854)->click();
  EXPECT_EQ(1, m_nSizeRequests);
  EXPECT_FALSE(dialog.Model().IsSizeQueryPending());
}

using NvrPlaybackTest::Section;

// The remote playback window's own buttons over the fake unit.
class CRemotePlaybackButtonsTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    KestoTest::QtApplication();
    NclTest::tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.0.0.9");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    m_pDialog = std::make_unique<NvrPlayback::CRemotePlaybackDialog>(
        *m_pDevice, [](int32_t) { return true; }, [] { return NvrCommon::SCalendarDate{2024, 3, 5}; });
    NvrPlayback::tagLocalStore store;
    store.currentDisk = [this] { return m_folder.Path(); };
    store.snapshotPath = [this] { return m_folder.Sub("shots/ch1.bmp"); };
    m_pDialog->SetLocalStore(store);
  }
  void TearDown() override {
    m_pDialog.reset();
    m_pDevice.reset();
    CNclTest::TearDown();
  }
  PlatformTest::CTempFolder m_folder;
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  std::unique_ptr<NvrPlayback::CRemotePlaybackDialog> m_pDialog;
};

TEST_F(CRemotePlaybackButtonsTest, DownloadSnapshotEnlargeAndFullScreen) {
  NvrPlayback::CRemotePlaybackDialog& dialog = *m_pDialog;
  dialog.Channels().topLevelItem(1)->setCheckState(0, Qt::Checked);
  // The download dialog with the time bar's range; the size request names the checked channel.
  dialog.Panel().Model().SetDownloadRange(m_folder.Path(), Time(8, 0, 0), Time(9, 0, 0));
  ASSERT_TRUE(dialog.OnDownload());
  EXPECT_TRUE(dialog.DownloadDialog().isVisible());
  EXPECT_EQ(QStringLiteral("2024-03-05 08:00:00"), dialog.DownloadDialog().BeginEdit().dateTime().toString("yyyy-MM-dd HH:mm:ss"));
  m_fake.ClearCalls();
  dialog.DownloadDialog().Button(854)->click();
  const auto vecSize = m_fake.CallsOf("KestoCIU_GetMultiTypeDataSize");
  ASSERT_EQ(1u, vecSize.size());
  EXPECT_EQ(1u << 1, vecSize[0].vecArguments[1]);
  EXPECT_EQ("20240305080000-20240305090000", vecSize[0].strText);
  // The answer (a history-stream event) reaches the download dialog through the window.
  dialog.OnDownloadMessage(1435, 0, 4096);
  EXPECT_EQ(QStringLiteral("4.00"), dialog.DownloadDialog().SizeEdit().text());
  // With NVR_SCREENSHOT_DIR set (a run under Xvfb) the download window is saved there.
  if (const char* pszFolder = std::getenv("NVR_SCREENSHOT_DIR")) {
    dialog.DownloadDialog().grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/remote-download.png"));
  }
  dialog.DownloadDialog().Button(852)->click();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto vecDownload = m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload");
  ASSERT_EQ(1u, vecDownload.size());
  HistoryStreamCreatePara stCondition{};
  std::memcpy(&stCondition, vecDownload[0].vecRecord.data(), sizeof stCondition);
  EXPECT_EQ(1u, stCondition.m_dwChannel);
  EXPECT_EQ(8, stCondition.m_stBeginTime.m_wHour);
  EXPECT_EQ(9, stCondition.m_stEndTime.m_wHour);
  EXPECT_EQ(30u * 1024 * 1024, vecDownload[0].vecArguments[1]);
  dialog.DownloadDialog().close();
  NvrDownload::CRemoteDownloadManager::Instance().Stop();

  // Snapshot: nothing while stopped; while playing, a new name each time.
  EXPECT_EQ("", dialog.OnSnapshot());
  m_fake.QueueSectionQueryAnswer(Section("20240305080000", "20240305090000"));
  dialog.Button(586)->click();
  dialog.Button(318)->click();
  ASSERT_EQ(1, dialog.Controller().PlayState());
  EXPECT_EQ(m_folder.Sub("shots/ch1.bmp"), dialog.OnSnapshot());
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamSnapShot").size());
  EXPECT_EQ(m_folder.Sub("shots/ch1.bmp"), m_fake.CallsOf("KestoCIU_StreamSnapShot")[0].strText);
  m_fake.QueueResult("KestoCIU_StreamSnapShot", 1);
  EXPECT_EQ("", dialog.OnSnapshot());

  // Enlarge hides the panels and gives the video the dialog; the second press brings them back.
  const QRect video = dialog.Video().geometry();
  dialog.Button(312)->click();
  EXPECT_TRUE(dialog.Panel().isHidden());
  EXPECT_TRUE(dialog.Channels().isHidden());
  EXPECT_GT(dialog.Video().width(), video.width());
  dialog.Button(312)->click();
  EXPECT_FALSE(dialog.Panel().isHidden());
  EXPECT_EQ(video, dialog.Video().geometry());
  // Full screen and back.
  dialog.ToggleFullScreen();
  EXPECT_TRUE(dialog.Video().isWindow());
  dialog.ToggleFullScreen();
  EXPECT_FALSE(dialog.Video().isWindow());
  EXPECT_EQ(video, dialog.Video().geometry());
  dialog.Button(223)->click();
}

// Opened again for another range, the download window starts without the earlier range's size:
// the space check asks for the new size, and the progress is measured against it.
TEST_F(CRemotePlaybackButtonsTest, ReopenedTheDownloadWindowAsksForTheNewRangesSize) {
  NvrPlayback::CRemotePlaybackDialog& dialog = *m_pDialog;
  dialog.Channels().topLevelItem(1)->setCheckState(0, Qt::Checked);
  CRemoteDownloadDialog& download = dialog.DownloadDialog();
  dialog.Panel().Model().SetDownloadRange(m_folder.Path(), Time(8, 0, 0), Time(9, 0, 0));
  ASSERT_TRUE(dialog.OnDownload());
  download.Button(854)->click();
  dialog.OnDownloadMessage(1435, 0, 400 * 1024);  // 400 MB for an hour
  EXPECT_EQ(QStringLiteral("400.00"), download.SizeEdit().text());
  download.ShowProgress(100ull * 1024 * 1024, 8 * 3600 + 900);
  EXPECT_EQ(QStringLiteral("25%"), download.PercentLabel().text());
  download.close();

  dialog.Panel().Model().SetDownloadRange(m_folder.Path(), Time(10, 0, 0), Time(10, 1, 0));
  ASSERT_TRUE(dialog.OnDownload());
  EXPECT_EQ(QString(), download.SizeEdit().text());
  EXPECT_EQ(QString(), download.PercentLabel().text());
  EXPECT_FALSE(download.Model().HasPositiveSize());
  m_fake.ClearCalls();
  download.Button(852)->click();
  EXPECT_EQ("IDS_DOWNLOAD_ERRSPACE1", download.LastMessage()) << "the start waits for this range's size";
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_HistoryStreamMultiTypeDownload").empty());
  download.Button(854)->click();
  dialog.OnDownloadMessage(1435, 0, 4 * 1024);  // 4 MB for a minute
  download.ShowProgress(3ull * 1024 * 1024, 10 * 3600 + 45);
  EXPECT_EQ(QStringLiteral("75%"), download.PercentLabel().text());
  download.close();
}

}  // namespace
