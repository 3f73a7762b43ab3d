// The camera's playback windows through the real libKestoCIU.so against the virtual camera: the
// remote playback window's one channel, the day marks of channel 0, search, play, seek, speed and
// a range downloaded into files whose video ffprobe reads; the file management window's picture
// rows, picture transfers and lock and unlock as the device's locked set shows. With
// CAMERA_SCREENSHOT_DIR set (a run under Xvfb) the windows are saved there.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ActiveDeviceContext.h"
#include "CCameraDevice.h"
#include "CCameraFileManagementDialog.h"
#include "CCameraRemotePlaybackDialog.h"
#include "CConfigMirror.h"
#include "CHistoryStreamService.h"
#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRecordService.h"
#include "CRecordingCatalog.h"
#include "CRemoteDownloadDialog.h"
#include "CRemoteDownloadManager.h"
#include "CTransferStore.h"
#include "KestoTestEnvironment.h"
#include "LanguageDoc.h"
#include "PlatformTestFolder.h"
#include "RealUnitSupport.h"
#include "TestRecordFile.h"

namespace {

constexpr uint64_t kDayMs = 1748736000000ull;  // 2025-06-01 00:00:00 UTC
constexpr uint64_t kMinuteMs = 60000;

// Does nothing unless the variable is set. The result of the save is not checked, so a folder that
// cannot be written does not fail a test.
void SaveScreenshot(QWidget& window, const char* pszName) {
  if (const char* pszFolder = std::getenv("CAMERA_SCREENSHOT_DIR")) {
    window.grab().save(QString::fromUtf8(pszFolder) + QLatin1Char('/') + QString::fromLatin1(pszName));
  }
}

// "width,height" of the first video stream ffprobe finds in a raw H.264 file.
std::string ProbeH264Size(const std::string& strPath) {
  std::string strOutput;
  const int nExit = StorageTest::RunCommand(
      "ffprobe -v error -f h264 -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " + strPath, strOutput);
  // A failed run comes back as text too, so the caller's comparison fails with the exit code and
  // the collected output in its message.
  if (nExit != 0) return "exit " + std::to_string(nExit) + ": " + strOutput;
  while (!strOutput.empty() && (strOutput.back() == '\n' || strOutput.back() == '\r')) strOutput.pop_back();
  return strOutput;
}

// Runs a simulated camera with the real client unit and owns the logged-in device, the window
// under test and a temp folder. Each test fills the simulated device first, then logs in, then
// builds its window on that login.
class CCameraPlaybackRealTest : public StorageTest::CRealUnitTest {
 protected:
  // Keeps the base settings and changes only what makes the simulated device a camera (eIpc)
  // instead of the base's device.
  DeviceSim::tagDeviceSettings DeviceSettings() const override {
    DeviceSim::tagDeviceSettings stSettings = CRealUnitTest::DeviceSettings();
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwModel = 113;
    return stSettings;
  }
  // The windows' texts come from the language document, and the lock button checks compare with
  // it, so a missing language file ends the set-up here.
  void SetUp() override {
    CRealUnitTest::SetUp();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(CAMERA_LANGUAGE_DIR) + "/Config_EN/ChinesePRC.xml"));
  }
  // The order matters: both windows were built on the camera object, so they go before it is
  // logged out and destroyed. The base tears down last, because the logout still needs the
  // simulated device.
  void TearDown() override {
    m_pRemote.reset();
    m_pFiles.reset();
    if (m_pCamera) m_pCamera->Logout();
    m_pCamera.reset();
    // The storage mirror and the device context are process-wide and outlive the fixture. The file
    // management test writes to them by hand, so they are put back here for whichever test runs
    // next.
    NCL::CConfigMirror::Instance().m_stStorageEx.stWorking = {};
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = false;
    NvrCommon::LanguageDoc::Unload();
    CRealUnitTest::TearDown();
  }
  // The fixture keeps the device; the reference is good until TearDown. The login is checked with
  // EXPECT because gtest's ASSERT macros return without a value and do not compile in a function
  // that returns one.
  CameraCore::CCameraDevice& LogInCamera() {
    m_pCamera = std::make_unique<CameraCore::CCameraDevice>("127.0.0.1");
    std::string strPassword = kPassword;
    EXPECT_EQ(0, m_pCamera->Login("admin", strPassword, m_pDevice->GetPort()));
    return *m_pCamera;
  }
  // Recordings of the camera's channel 0 on 2025-06-01, and the month known to the device.
  void Record(uint16_t wWidth, uint64_t qwFromMs, uint64_t qwMinutes) {
    DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
    ASSERT_NE(nullptr, pRecords);
    DeviceSimMedia::MediaSourceSettings stSource = DeviceSimMedia::MediaSourceSettings::MainStream(0);
    stSource.wWidth = wWidth;
    // Keeps the 11:9 shape of the small video formats: a width of 176 gives 176 * 9 / 11 = 144,
    // the size ffprobe must report at the end of the download test.
    stSource.wHeight = static_cast<uint16_t>(wWidth * 9 / 11);
    stSource.dwBitRateBps = 200000;
    // The range is cut into pieces of one minute, so the count returned must equal the minutes
    // asked for: 5 minutes from 10:00 give 5 recordings.
    ASSERT_EQ(qwMinutes, pRecords->Recordings().AddGenerated(stSource, qwFromMs, qwFromMs + qwMinutes * kMinuteMs, kMinuteMs, 1));
    m_pDevice->State().UpdateRemoteState(
        [](DeviceSim::CDeviceState::tagRemoteState& stState) { stState.setRecordedMonths.insert("0:202506"); });
  }

  // Members are destroyed in reverse order, so with the camera declared before the windows it
  // outlives them even when TearDown did not reset them.
  std::unique_ptr<CameraCore::CCameraDevice> m_pCamera;
  std::unique_ptr<CameraPlayback::CCameraRemotePlaybackDialog> m_pRemote;
  std::unique_ptr<CameraPlayback::CCameraFileManagementDialog> m_pFiles;
  PlatformTest::CTempFolder m_folder;
};

// Walks one window through a whole session: day marks, search, play, seek, speed, stop and
// download. Each part builds on the one before, so the steps that later ones rely on are ASSERTs.
NVR_REAL_TEST(CCameraPlaybackRealTest, RemotePlaybackSearchesPlaysSeeksAndDownloadsTheCamerasDay) {
  // Starts from an empty catalog, so the first section found must be the one recorded on the next
  // line.
  DeviceSim::CRecordService::Of(*m_pDevice)->Recordings().Clear();
  // Minute 10 * 60 = 600 of the day: the recordings run from 10:00 to 10:05, and the seek and the
  // download range below must stay inside that.
  Record(176, kDayMs + 10 * 60 * kMinuteMs, 5);
  CameraCore::CCameraDevice& camera = LogInCamera();
  ASSERT_GT(camera.GetChannelCount(), 1) << "a camera of several inputs still shows one item";
  // The date function pins today to 1 June 2025, so the calendar opens on the recorded month
  // whatever the host's clock says.
  m_pRemote = std::make_unique<CameraPlayback::CCameraRemotePlaybackDialog>(
      camera, [](int32_t) { return true; }, [] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
  CameraPlayback::CCameraRemotePlaybackDialog& dialog = *m_pRemote;
  dialog.show();
  ASSERT_EQ(1, dialog.Channels().topLevelItemCount());
  EXPECT_TRUE(dialog.Calendar().Model().Cells()[0].bMarked) << "June 2025 begins on a Sunday";

  // Button 586 searches the day. The sections are read right after the click, without waiting, so
  // the search must be complete when click() returns.
  dialog.Button(586)->click();
  ASSERT_NE(nullptr, dialog.Controller().Sections());
  ASSERT_FALSE(dialog.Controller().Sections()->empty());
  // Sections count in seconds of the day: 10:00 is 36000.
  EXPECT_EQ(10 * 3600, dialog.Controller().Sections()->front().llStart);
  // Button 318 starts playing; play state 1 is expected at once, while the clock needs a wait
  // because it moves only as the stream arrives.
  dialog.Button(318)->click();
  ASSERT_EQ(1, dialog.Controller().PlayState()) << dialog.LastMessage();
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return dialog.ClockText().startsWith(QStringLiteral("10:0")); }))
      << dialog.ClockText().toStdString();

  // A double click on the bar at 10:03 (12 hours shown by one wheel step) seeks there.
  NvrPlayback::CTimeBarModel& bar = dialog.Panel().Model();
  // The wheel step has to come before TimeToPixel, which converts with the scale in force at that
  // moment; a pixel worked out before the zoom would stand for another time.
  bar.Wheel(120, bar.BarLeft());
  bar.DoubleClick(bar.TimeToPixel(10 * 3600 + 3 * 60), bar.BarTop() + 10);
  // The clock text has a fixed HH:MM:SS form, so comparing strings also compares times. Playing
  // goes on during the wait, hence "at or after" 10:03:00 and not equality.
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return dialog.ClockText() >= QStringLiteral("10:03:00"); }))
      << dialog.ClockText().toStdString();
  SaveScreenshot(dialog, "camera-remote-playback.png");

  // Speed: three steps faster (8 X) reach the device's stream.
  DeviceSim::CHistoryStreamService* pPlaybacks = DeviceSim::CHistoryStreamService::Of(*m_pDevice);
  ASSERT_NE(nullptr, pPlaybacks);
  // Copies the state of the first stream the device still knows into stState and returns false
  // when there is none. The callers test the result before they read stState, so they do not judge
  // a stale copy.
  auto devicePlayback = [&](DeviceSim::CHistoryStreamService::tagPlaybackState& stState) {
    for (uint32_t dwFlag : pPlaybacks->MediaFlags()) {
      if (pPlaybacks->GetState(dwFlag, stState)) return true;
    }
    return false;
  };
  DeviceSim::CHistoryStreamService::tagPlaybackState stState;
  // The speed before the change is read only from a stream that has started; the comparison below
  // needs a settled value to differ from.
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return devicePlayback(stState) && stState.bStarted; }));
  const uint32_t dwSpeedBefore = stState.dwSpeed;
  // Each click doubles the speed: 2, 4, 8.
  for (int i = 0; i < 3; ++i) dialog.Button(234)->click();
  EXPECT_TRUE(dialog.SpeedText().endsWith(QStringLiteral("8 X"))) << dialog.SpeedText().toStdString();
  // Checks only that the device's value changed, since the number it uses for a speed need not be
  // the 8 shown in the window.
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return devicePlayback(stState) && stState.dwSpeed != dwSpeedBefore; }))
      << dwSpeedBefore << " " << stState.dwSpeed << " streams " << pPlaybacks->MediaFlags().size();
  // In this window button 223 stops playing.
  dialog.Button(223)->click();
  EXPECT_EQ(0, dialog.Controller().PlayState());

  // A minute of the day into a folder: the size first, then the start, then the files.
  KESTO_NEEDS(UnitHas("QW_SDA_CreateStream"), "a client interface unit that writes download files");
  // The device reports the size in KB and the dialog shows MB: 1500 / 1024 = 1.4648, shown as
  // 1.46.
  m_pDevice->State().UpdateRemoteState([](DeviceSim::CDeviceState::tagRemoteState& stState) { stState.dwDataSize = 1500; });
  // From 10:01 to 10:02, one full minute inside the recorded five.
  bar.SetDownloadRange(m_folder.Path(), {2025, 6, 0, 1, 10, 1, 0, 0}, {2025, 6, 0, 1, 10, 2, 0, 0});
  ASSERT_TRUE(dialog.OnDownload());
  NvrPlayback::CRemoteDownloadDialog& download = dialog.DownloadDialog();
  // Start (852) stays disabled until the size asked for with 854 has arrived, so the download
  // cannot be clicked before that answer.
  EXPECT_FALSE(download.Button(852)->isEnabled());
  download.Button(854)->click();
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return download.Button(852)->isEnabled(); }))
      << download.SizeEdit().text().toStdString() << " " << download.LastMessage();
  EXPECT_EQ(QStringLiteral("1.46"), download.SizeEdit().text());
  download.Button(852)->click();
  // Waits for the running state first. Without this, the next wait for "not running" could succeed
  // before the download had begun.
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return NvrDownload::CRemoteDownloadManager::Instance().IsRunning(); }));
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return !NvrDownload::CRemoteDownloadManager::Instance().IsRunning(); }, 120));
  // The end message (queued after the stop) enables start again.
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return download.Button(852)->isEnabled(); }));
  // The names are gathered before any is examined, because the loop below writes .h264 files into
  // the same folder and a directory iterator need not cope with new entries.
  std::vector<std::string> vecFiles;
  for (const auto& stEntry : std::filesystem::directory_iterator(m_folder.Path())) {
    if (stEntry.path().extension() == ".mp4") vecFiles.push_back(stEntry.path().string());
  }
  ASSERT_FALSE(vecFiles.empty());
  for (const std::string& strPath : vecFiles) {
    SCOPED_TRACE(strPath);
    EXPECT_NE(std::string::npos, strPath.find("-01-20250601")) << "channel 1 (index 0) of the day";
    std::string strH264;
    std::size_t nVideo = 0;
    bool bFirstIsKey = false;
    std::string strReason;
    // Takes the video out of the recording's own packing; ProbeH264Size tells ffprobe to expect a
    // bare H.264 stream and could not read the .mp4 file as it is.
    ASSERT_TRUE(StorageTest::StripVideo(PlatformTest::ReadFile(strPath), strH264, nVideo, bFirstIsKey, strReason))
        << strReason;
    EXPECT_TRUE(bFirstIsKey);
    // A full minute would be 25 * 60 = 1500 pictures; the bound is far lower, so it only catches
    // files that are nearly empty.
    EXPECT_GT(nVideo, 100u) << "a minute at 25 pictures a second";
    const std::string strRaw = strPath + ".h264";
    ASSERT_TRUE(PlatformTest::WriteFile(strRaw, strH264));
    std::string strOutput;
    // Asked before the probe, so that a host without ffprobe is not mistaken for a file of the
    // wrong size.
    KESTO_NEEDS(StorageTest::RunCommand("ffprobe -version", strOutput) == 0, "ffprobe (package ffmpeg)");
    EXPECT_EQ("176,144", ProbeH264Size(strRaw));
  }
  download.reject();
}

// The device side has two separate sources here: the recording catalog answers the search, and the
// transfer store supplies the bytes. The test joins them by using the paths the search returned as
// the keys of the stored files.
NVR_REAL_TEST(CCameraPlaybackRealTest, FileManagementListsFetchesAndLocksTheCamerasPictures) {
  // Two files of the camera's that the device names as pictures (.jpg) at 09:00 and 09:01.
  DeviceSimMedia::CRecordingCatalog& catalog = DeviceSim::CRecordService::Of(*m_pDevice)->Recordings();
  catalog.Clear();
  std::filesystem::create_directories(m_folder.Sub("device"));
  for (const uint64_t qwMinute : {0ull, 1ull}) {
    const uint64_t qwStartMs = kDayMs + (9 * 60 + qwMinute) * kMinuteMs;
    // The name carries the time the list shows: minute 1 gives 20250601090100.jpg, that is
    // 09:01:00.
    const std::string strPath = m_folder.Sub("device/2025060109" + std::string(qwMinute == 0 ? "00" : "01") + "00.jpg");
    // The content is a recording in spite of the .jpg name. It only gives the catalog an entry;
    // the picture that is viewed is stored further down.
    ASSERT_TRUE(NvrDownloadTest::WriteTestRecord(strPath, 176, 144, 100000, qwStartMs));
    std::string strError;
    ASSERT_TRUE(catalog.AddFile(strPath, 0, qwStartMs, 1, &strError)) << strError;
  }
  CameraCore::CCameraDevice& camera = LogInCamera();
  // The device's disk as the login's mirror would hold it.
  NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = true;
  // Set by hand before the window is built, and cleared again in TearDown.
  NCL::CConfigMirror::Instance().m_stStorageEx.stWorking.Valid = 1;
  NCL::CConfigMirror::Instance().m_stStorageEx.stWorking.DiskArray[0].Valid = 1;
  m_pFiles = std::make_unique<CameraPlayback::CCameraFileManagementDialog>(
      &camera, NvrPlayback::tagLocalStore{}, [] { return NvrCommon::SCalendarDate{2025, 6, 1}; });
  CameraPlayback::CCameraFileManagementDialog& dialog = *m_pFiles;
  // Set before the first fetch, so that viewed pictures land in the temp folder.
  dialog.Controller().SetImagesFolder(m_folder.Sub("img"));
  dialog.show();
  ASSERT_EQ(2, dialog.Target().count());
  // Entry 1 of the two targets is the one whose search lists the device's pictures.
  dialog.Target().setCurrentIndex(1);
  dialog.Button(223)->click();
  ASSERT_EQ(2, dialog.PictureList().topLevelItemCount()) << dialog.LastMessage();
  // Copied, not referenced, as the paths are needed until the end of the test.
  const std::string strFirst = dialog.Controller().Results()[0].strPath;
  const std::string strSecond = dialog.Controller().Results()[1].strPath;
  QTreeWidgetItem* pFirst = dialog.PictureList().topLevelItem(0);
  EXPECT_EQ(QStringLiteral("1"), pFirst->text(0));
  EXPECT_EQ(QString::fromStdString(NvrPlayback::PictureTimeOfName(strFirst)), pFirst->text(1));
  EXPECT_EQ(QString::number(dialog.Controller().Results()[0].dwSize >> 10), pFirst->text(2));
  // The first is a real picture, so that the view shows it.
  QImage picture(352, 288, QImage::Format_RGB32);
  picture.fill(QColor(40, 110, 190));
  {
    // The inner block ends the painter before the image is saved; Qt wants painting finished
    // before the image is used elsewhere.
    QPainter painter(&picture);
    painter.fillRect(60, 60, 120, 90, QColor(230, 200, 40));
    painter.setPen(Qt::white);
    painter.drawText(20, 270, QStringLiteral("09:00:00"));
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "JPG"));
  // Built with an explicit length because JPEG data contains zero bytes.
  const std::string strJpeg(jpeg.constData(), static_cast<std::size_t>(jpeg.size()));
  DeviceSim::CTransferStore& transfers = DeviceSim::CTransferStore::Of(*m_pDevice);
  transfers.AddFile(strFirst, std::vector<uint8_t>(strJpeg.begin(), strJpeg.end()));
  // Not a picture at all, only a recognisable pattern: this file is compared byte for byte and
  // never viewed.
  transfers.AddFile(strSecond, std::vector<uint8_t>(5000, 0xA5));

  // Viewing fetches the picture (a transfer of kind 4) into the device's folder.
  dialog.PictureList().setCurrentItem(pFirst);
  // The signal is raised directly, which spares the test from working out where the row lies on
  // the screen.
  emit dialog.PictureList().itemDoubleClicked(pFirst, 0);
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return !dialog.Controller().IsTransferring(); }));
  const std::string strLocal =
      NvrPlayback::DevicePictureLocalPath(m_folder.Sub("img"), camera.GetAddress(), strFirst);
  EXPECT_EQ(strJpeg, PlatformTest::ReadFile(strLocal));
  EXPECT_FALSE(dialog.PictureView().isHidden()) << "the fetched picture is shown: " << dialog.Controller().ShownPicture() << " " << dialog.LastMessage() << " " << strLocal;
  // The expected texts come from the loaded language file, so the check holds whatever wording
  // that file has.
  const QString strUnlocked = QString::fromStdString(NvrCommon::LanguageDoc().GetString("IDS_PIC_MANAGE_UNLLOCK", NvrCommon::kNvrTextModule));
  const QString strLocked = QString::fromStdString(NvrCommon::LanguageDoc().GetString("IDS_PIC_MANAGE_LLOCK", NvrCommon::kNvrTextModule));
  EXPECT_EQ(strUnlocked, dialog.Button(7132)->text());

  // Lock and unlock: the device's locked set and the button's text follow.
  dialog.Button(7132)->click();
  // Checked without a wait: the device must have taken the lock by the time click() returns.
  EXPECT_EQ(1u, m_pDevice->State().RemoteState().setLockedFiles.count(strFirst));
  EXPECT_EQ(strLocked, dialog.Button(7132)->text());
  dialog.Button(7132)->click();
  EXPECT_EQ(0u, m_pDevice->State().RemoteState().setLockedFiles.count(strFirst));
  EXPECT_EQ(strUnlocked, dialog.Button(7132)->text());

  // Both as a batch: the end message, and the files.
  std::filesystem::create_directories(m_folder.Sub("out"));
  dialog.FolderEdit().setText(QString::fromStdString(m_folder.Sub("out")));
  dialog.Button(231)->click();
  dialog.OnStartDownload();
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return !dialog.Controller().IsBatchRunning(); }));
  EXPECT_EQ("IDS_DOWNLOAD_OVER", dialog.LastMessage());
  // The second picture was never viewed, so its bytes in the chosen folder can only have come from
  // the batch.
  EXPECT_EQ(std::string(5000, '\xA5'),
            PlatformTest::ReadFile(m_folder.Sub("out/" + NvrPlayback::PictureFileName(strSecond))));
  SaveScreenshot(dialog, "camera-file-management.png");
}

}  // namespace
