// The control's windows against the virtual device through the real libKestoCIU.so.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "CLiveGridWidget.h"
#include "CLoginForm.h"
#include "CMainViewWidget.h"
#include "CNetClientCtlWindow.h"
#include "CStatusBarController.h"
#include "LanguageDoc.h"
#include "CTransferStore.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "DeviceManager.h"
#include "PlatformTestFolder.h"
#include "Preview.h"
#include "RealUnitSupport.h"
#include "ShellRules.h"
#include "ShellTexts.h"
#include "StorageManager.h"
#include "StoragePaths.h"
#include "StorageTestSupport.h"
#include "KestoTestEnvironment.h"
#include "CStatvfsFreeSpace.h"

namespace {

// "width,height" of a picture as ffprobe reads it.
std::string ProbeSize(const std::string& strPath) {
  const std::string strCommand =
      "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " + strPath;
  std::unique_ptr<FILE, int (*)(FILE*)> pPipe(popen(strCommand.c_str(), "r"), &pclose);
  if (pPipe == nullptr) return {};
  char acLine[64] = {};
  if (std::fgets(acLine, sizeof acLine, pPipe.get()) == nullptr) return {};
  std::string strLine(acLine);
  while (!strLine.empty() && (strLine.back() == '\n' || strLine.back() == '\r')) strLine.pop_back();
  return strLine;
}

class CShellRealUnitTest : public StorageTest::CRealUnitTest {
 protected:
  void SetUp() override {
    // The key store, images and temp folders of this process lie in a folder of its own, not in
    // the user's.
    PlatformTest::UseTempUserFolders();
    CRealUnitTest::SetUp();
    // The English texts shipped beside the module, for every case of the suite.
    const std::string strModule = TARSEL_PATH;
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/Config_EN/ChinesePRC.xml"));
  }
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    CRealUnitTest::TearDown();
  }
  void LogInThroughTheForm() {
    m_pWindow = std::make_unique<NvrShell::CNetClientCtlWindow>();
    m_pWindow->resize(1024, 700);
    m_pWindow->SetDeviceAddress("127.0.0.1");
    m_pWindow->LoginForm()->SetMessageSink([](const QString&, const QString& strText) {
      ADD_FAILURE() << "message: " << strText.toStdString();
    });
    m_pWindow->show();
    m_pWindow->findChild<QLineEdit*>("User")->setText("admin");
    m_pWindow->findChild<QLineEdit*>("Password")->setText(kPassword);
    m_pWindow->findChild<QLineEdit*>("Port")->setText(QString::number(m_pDevice->GetPort()));
    m_pWindow->findChild<QPushButton*>("LoginButton")->click();
    // The main view's messages are kept, not shown as boxes: open all tells the channels whose
    // streams the virtual device does not serve.
    if (m_pWindow->MainView() != nullptr)
      m_pWindow->MainView()->SetMessageSink([this](const QString&, const QString& strText) { m_vecViewMessages.push_back(strText); });
  }

  std::unique_ptr<NvrShell::CNetClientCtlWindow> m_pWindow;
  std::vector<QString> m_vecViewMessages;
};

// The desktop program's entry as it calls it: the module logs in, runs the configuration dialog
// modally over the device's blocks and logs out when it is closed.
NVR_REAL_TEST(CShellRealUnitTest, ShowDialogRunsTheConfigurationDialogOfTheDevice) {
  void* pModule = dlopen(TARSEL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using ShowDialogFunction = int (*)(const char*, const char*, const char*, int);
  auto pfnShowDialog = reinterpret_cast<ShowDialogFunction>(dlsym(pModule, "ShowDialog"));
  ASSERT_NE(nullptr, pfnShowDialog);
  bool bSawFrame = false;
  bool bSawSystemPage = false;
  QStringList listButtonTexts, listLabelTexts;
  std::vector<std::string> vecOtherBoxes;
  // Whatever shows modally is closed from inside its loop; the frame is looked at first.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (pDialog == nullptr) return;
    if (pDialog->objectName() == "DeviceConfigDialog") {
      bSawFrame = true;
      bSawSystemPage = pDialog->findChild<QWidget*>("page398") != nullptr;
      for (const QPushButton* pButton : pDialog->findChildren<QPushButton*>()) listButtonTexts << pButton->text();
      for (const QLabel* pLabel : pDialog->findChildren<QLabel*>()) listLabelTexts << pLabel->text();
    } else {
      vecOtherBoxes.push_back(pDialog->windowTitle().toStdString());
    }
    pDialog->reject();
  });
  closer.start(20);
  // An English session: the module reads the English file beside it before the dialog opens.
  const char* pszLocale = std::getenv("LC_ALL");
  const std::string strLocale = pszLocale != nullptr ? pszLocale : "";
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(0, pfnShowDialog("127.0.0.1", "admin", kPassword, static_cast<int>(m_pDevice->GetPort())));
  if (pszLocale != nullptr) setenv("LC_ALL", strLocale.c_str(), 1); else unsetenv("LC_ALL");
  closer.stop();
  EXPECT_TRUE(bSawFrame);
  EXPECT_TRUE(bSawSystemPage) << "the blocks were read and the pages made";
  EXPECT_TRUE(vecOtherBoxes.empty()) << vecOtherBoxes.front();
  // The system page's buttons as the English file names them, none of the built-in Chinese ones.
  EXPECT_TRUE(listButtonTexts.contains(QStringLiteral("Restore defaults"))) << listButtonTexts.join(',').toStdString();
  EXPECT_FALSE(listButtonTexts.contains(QStringLiteral("恢复默认设置"))) << listButtonTexts.join(',').toStdString();
  // The texts by string id follow the file: the device's clock has an English weekday.
  const QString strLabels = listLabelTexts.join('|');
  EXPECT_FALSE(strLabels.contains(QStringLiteral("星期"))) << strLabels.toStdString();
}

NVR_REAL_TEST(CShellRealUnitTest, LoginOpenAllSnapshotAndLogoutOnTheVirtualDevice) {
  LogInThroughTheForm();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CMainViewWidget& view = *m_pWindow->MainView();
  ASSERT_NE(nullptr, view.Tree()->topLevelItem(0));
  NCL::DVSADevice* pDevice = NvrShell::DeviceManager::Instance().GetDevice(view.DeviceId());
  ASSERT_NE(nullptr, pDevice);
  const int32_t nChannels = pDevice->GetChannelCount();
  ASSERT_GE(nChannels, 4);
  EXPECT_EQ(nChannels, view.Tree()->topLevelItem(0)->childCount());
  EXPECT_EQ(1u, m_pDevice->LoggedInSessions().size());

  std::vector<QString> vecShown;
  view.SetMessageSink([&vecShown](const QString&, const QString& strText) { vecShown.push_back(strText); });
  view.findChild<QPushButton*>("OpenAll")->click();
  NvrShell::CLiveGridWidget& grid = *view.Grid();
  // The virtual device streams the four channels it was made with (its information block tells
  // more); each opens in its cell, and the user is told which of the others did not start.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(i, grid.Controller().CellOfChannel(i)) << "channel " << i << ": live view on every channel";
  }
  if (nChannels > 4) {
    QStringList listRefused;
    for (int32_t i = 4; i < nChannels; ++i) {
      EXPECT_EQ(-1, grid.Controller().CellOfChannel(i)) << "channel " << i;
      listRefused << QString::number(i + 1);
    }
    ASSERT_EQ(1u, vecShown.size());
    EXPECT_TRUE(vecShown[0].endsWith(listRefused.join(QStringLiteral(", ")))) << vecShown[0].toStdString();
  } else {
    EXPECT_TRUE(vecShown.empty());
  }

  PlatformTest::CTempFolder folder;
  StorageTest::CProcessRecordDisk disk;  // a snapshot asks for one first
  grid.SetSnapshotPathMaker([&folder](int32_t) { return folder.Sub("images/channel01/name.bmp"); });
  // The first picture has to be decoded before a snapshot can be taken.
  ASSERT_TRUE(StorageTest::WaitUntil([&] {
    grid.Cell(0)->Button(1106)->click();
    return view.SnapshotPreview() != nullptr;
  }));
  const std::string strPicture = folder.Sub("images/channel01/name.bmp");
  ASSERT_TRUE(std::filesystem::exists(strPicture));
  const std::string strProbe = "ffprobe -v error " + strPicture + " >/dev/null 2>&1";
  EXPECT_EQ(0, std::system(strProbe.c_str())) << "ffprobe reads the snapshot";
  // The preview's size reader agrees with ffprobe.
  NvrShell::tagBmpSize stSize;
  EXPECT_EQ(0, NvrShell::ReadBmpSize(strPicture, stSize));
  EXPECT_EQ(ProbeSize(strPicture), std::to_string(stSize.nWidth) + "," + std::to_string(stSize.nHeight));
  grid.Cell(0)->Button(1106)->click();
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return std::filesystem::exists(folder.Sub("images/channel01/name(2).bmp")); }));

  m_pWindow->LogoutAndShowLogin();
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return m_pDevice->LoggedInSessions().empty(); }))
      << "the device is logged out";
  EXPECT_EQ(0u, NvrShell::DeviceManager::Instance().Count());
}

NVR_REAL_TEST(CShellRealUnitTest, DeviceAlarmsTalkBackClearAlarmAndRebootOnTheVirtualDevice) {
  LogInThroughTheForm();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CMainViewWidget& view = *m_pWindow->MainView();
  ASSERT_NE(nullptr, view.Status());

  // A motion alarm of the device's third channel reaches the alarm line.
  ASSERT_EQ(1u, m_pDevice->SendEvent(DeviceSim::CVirtualDevice::kAllSessions, 1, 1, 2))
      << "the view subscribed to the device's events";
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return view.AlarmLabel()->text() == "Device alarm: Motion, Channel 3"; }))
      << view.AlarmLabel()->text().toStdString();

  // Talk-back (right 1) opens a started voice session on the device; the second press ends it.
  DeviceSim::CTransferStore& transfers = DeviceSim::CTransferStore::Of(*m_pDevice);
  const auto fnStartedVoice = [&transfers] {
    for (const uint32_t dwFlag : transfers.Sessions(DeviceSim::CTransferStore::eKindVoice)) {
      DeviceSim::CTransferStore::tagSession stSession;
      if (transfers.GetSession(dwFlag, stSession) && stSession.bStarted && !stSession.bReleased) return true;
    }
    return false;
  };
  auto* pTalk = view.findChild<QPushButton*>("Tool1001");
  ASSERT_NE(nullptr, pTalk);
  pTalk->click();
  EXPECT_TRUE(pTalk->isChecked());
  EXPECT_TRUE(StorageTest::WaitUntil(fnStartedVoice)) << "the device has a started voice session";
  pTalk->click();
  EXPECT_FALSE(pTalk->isChecked());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return !fnStartedVoice(); })) << "talk-back ended on the device";

  // Clear alarm (right 3) clears the device's alarm input 1.
  m_pDevice->State().UpdateRemoteState([](DeviceSim::CDeviceState::tagRemoteState& st) { st.dwAlarmInBits = 0x3; });
  ASSERT_TRUE(view.Status()->ClearAlarms());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return m_pDevice->State().RemoteState().dwAlarmInBits == 0x2; }));

  // Reboot (right 5): the device counts one reboot request.
  ASSERT_TRUE(view.Status()->Reboot());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return m_pDevice->State().RemoteState().adwDeviceControlCount[1] == 1; }));
}

NVR_REAL_TEST(CShellRealUnitTest, HeartbeatLossAndRecoveryRestartTheCellsOnTheVirtualDevice) {
  LogInThroughTheForm();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CMainViewWidget& view = *m_pWindow->MainView();
  view.findChild<QPushButton*>("OpenAll")->click();
  ASSERT_EQ(0, view.Grid()->Controller().CellOfChannel(0));

  // The device stops its heartbeats: the unit reports the lost link and the alarm line says so.
  // The device still answers logins, so the unit may find it again by itself a few seconds later
  // (and lose it at the next check): the streams are counted from before the loss, and the alarm
  // line is read at the bar's next blink after the loss is known rather than at its own timer's.
  const uint32_t dwStreamsBefore = m_pDevice->MediaServer().IdentifierCount();
  m_pDevice->Faults().MuteHeartBeats(true);
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return view.Status()->IsConnectionLost(); }, 90)) << "the lost link";
  view.Blink();
  EXPECT_EQ(NvrShell::LanguageText("IDS_NOHEARTBEAT").toStdString(), view.AlarmLabel()->text().toStdString());

  // Heartbeats again: once the unit is connected again every open cell starts its stream anew.
  m_pDevice->Faults().MuteHeartBeats(false);
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return !view.Status()->IsConnectionLost(); }, 90)) << "the link is back";
  EXPECT_TRUE(StorageTest::WaitUntil(
      [&] { return m_pDevice->MediaServer().IdentifierCount() >= dwStreamsBefore + 4; }, 90))
      << "the four open cells' streams started again";
  // The unit hands the same stream handles out again, so the cells are checked by what they hold.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(i, view.Grid()->Controller().CellOfChannel(i));
    const NCL::Preview* pPreview = view.Grid()->Controller().Cell(i).pPreview;
    ASSERT_NE(nullptr, pPreview);
    EXPECT_GE(pPreview->GetStreamHandle(), 0) << "cell " << i << " streams again";
  }
}

// The virtual device goes away while its channels are shown: the cells stop reading "Previewing"
// over frozen pictures; their frame watch (driven here) finds no blocks and they say so.
NVR_REAL_TEST(CShellRealUnitTest, CellsOfADeviceThatIsGoneSayTheyHaveNoPicture) {
  LogInThroughTheForm();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CMainViewWidget& view = *m_pWindow->MainView();
  view.findChild<QPushButton*>("OpenAll")->click();
  NvrShell::CLiveGridWidget& grid = *view.Grid();
  ASSERT_EQ(0, grid.Controller().CellOfChannel(0));
  QTimer* pWatch = grid.FrameWatch();
  const auto fnTick = [&] { QMetaObject::invokeMethod(pWatch, "timeout"); };
  ASSERT_TRUE(StorageTest::WaitUntil([&] {
    fnTick();
    return grid.Controller().Cell(0).qwFramesSeen > 0;
  }, 60)) << "the device's blocks reach the cell";

  m_pDevice->Stop();
  auto* pStatus = grid.Cell(0)->findChild<QLabel*>("Status");
  ASSERT_NE(nullptr, pStatus);
  EXPECT_TRUE(StorageTest::WaitUntil([&] {
    fnTick();
    return pStatus->text() == QStringLiteral("1 No picture");
  }, 60)) << pStatus->text().toStdString();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(StorageTest::WaitUntil([&] {
      fnTick();
      return grid.Controller().Cell(i).strStatusKey == "IDS_NOFRAMES" &&
             grid.Cell(i)->Player()->currentFrameSize() == QSize(0, 0);
    }, 60)) << "cell " << i << " says so and shows no frozen picture";
  }
}

// A cell's local recording from the live view through the process's store: the file is written
// while the stream runs, closing the cell closes and indexes it before the stream stops, and
// ffprobe reads the H.264 of the written frames.
NVR_REAL_TEST(CShellRealUnitTest, ARecordingFromTheLiveViewIsWrittenIndexedAndReadByFfprobe) {
  PlatformTest::CTempFolder folder;
  const std::string strRoot = folder.Sub("disk");
  ASSERT_EQ(0, mkdir(strRoot.c_str(), 0700));
  uint64_t qwFree = 0;
  uint64_t qwTotal = 0;
  KestoPlatform::CStatvfsFreeSpace freeSpace;
  ASSERT_TRUE(freeSpace.Query(strRoot, qwFree, qwTotal));
  KESTO_NEEDS(qwFree / 1048576 > NvrStorage::StorageManager::kRoomMegabytes,
              "more than 2 GB free for a record disk in the temp folder");
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrStorage::LocalStorageSettings stStorage;
  stStorage.vecDisks = {strRoot};
  stStorage.nRecTimeLen = 30;
  ASSERT_TRUE(store.SetSettings(stStorage));
  ASSERT_EQ(strRoot, store.GetCurrentDisk());

  LogInThroughTheForm();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CMainViewWidget& view = *m_pWindow->MainView();
  view.findChild<QPushButton*>("OpenAll")->click();
  NvrShell::CLiveGridWidget& grid = *view.Grid();
  ASSERT_EQ(1, grid.Controller().CellOfChannel(1));
  NCL::Preview* pPreview = grid.Controller().Cell(1).pPreview;
  ASSERT_NE(nullptr, pPreview);

  grid.Cell(1)->Button(1105)->click();
  EXPECT_TRUE(grid.Controller().Cell(1).bRecording);
  EXPECT_TRUE(grid.Cell(1)->Button(1105)->isChecked());
  std::string strPath;
  // About four seconds of pictures.
  ASSERT_TRUE(StorageTest::WaitUntil([&] {
    strPath = store.GetRecordFilePath(pPreview);
    return !strPath.empty() && StorageTest::FileSize(strPath) > 80000;
  })) << strPath;
  EXPECT_TRUE(store.GetIndexEntries().empty()) << "indexed only when it is closed";

  // Closing the cell while it records: the file is closed and indexed, then the stream stops.
  grid.Cell(1)->Button(1107)->click();
  EXPECT_EQ(-1, grid.Controller().CellOfChannel(1));
  EXPECT_FALSE(store.HasRecorder(pPreview));
  const std::vector<NvrStorage::RecordIndexEntry> vecEntries = store.GetIndexEntries();
  ASSERT_EQ(1u, vecEntries.size());
  EXPECT_EQ(strPath, vecEntries[0].strPath);
  EXPECT_EQ(StorageTest::FileSize(strPath), vecEntries[0].qwSize) << "closed whole";
  NCL::DVSADevice* pDevice = NvrShell::DeviceManager::Instance().GetDevice(view.DeviceId());
  ASSERT_NE(nullptr, pDevice);
  EXPECT_EQ(0u, strPath.rfind(strRoot + "/dozerezaz2/videos/", 0)) << strPath;
  EXPECT_NE(std::string::npos, strPath.find("/" + NvrStorage::DeviceKeyOf(pDevice->GetMacAddress()) + "/channel02/"))
      << strPath;

  std::string strH264;
  std::size_t nVideo = 0;
  bool bFirstIsKey = false;
  std::string strReason;
  ASSERT_TRUE(StorageTest::StripVideo(PlatformTest::ReadFile(strPath), strH264, nVideo, bFirstIsKey, strReason))
      << strReason;
  EXPECT_TRUE(bFirstIsKey) << "the file begins at a key frame";
  const std::string strRaw = folder.Sub("recorded.h264");
  ASSERT_TRUE(PlatformTest::WriteFile(strRaw, strH264));
  std::string strOutput;
  const int nExit = StorageTest::RunCommand(
      "ffprobe -v error -f h264 -count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames "
      "-of csv=p=0 " + strRaw, strOutput);
  KESTO_NEEDS(nExit != 127 && nExit != -1, "ffprobe (package ffmpeg)");
  EXPECT_EQ(0, nExit) << strOutput;
  EXPECT_EQ("h264," + std::to_string(nVideo) + "\n", strOutput) << "every recorded frame read";

  NvrStorage::LocalStorageSettings stNone;
  EXPECT_TRUE(store.SetSettings(stNone));
}

}  // namespace
