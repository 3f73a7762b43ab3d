// The device system and server pages on a virtual camera through the real libKestoCIU.so: the
// export writes what the camera served, for the user alone; the import reports every status the
// unit can give; the upgrade needs its right; the restore and the test e-mail reach the camera as
// its device controls; the PTZ protocol button follows the camera's type.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "BlockIo.h"
#include "CDeviceSysPageWidget.h"
#include "CFakeCamera.h"
#include "CServerPageWidget.h"
#include "CTransferDialogs.h"
#include "CTransferStore.h"
#include "CVirtualDevice.h"
#include "ConfigLink.h"
#include "ConfigTransfer.h"
#include "DVSADevice.h"
#include "KestoQtTestApplication.h"
#include "PageSupport.h"

#if defined(CAMERACONFIG_HAVE_KESTOCIU)
#define CAMERA_TRANSFER_TEST(name) TEST_F(CameraTransferRealTest, name)
#else
// gtest skips tests whose name starts with DISABLED_ but still compiles them, so a build without
// the library keeps the bodies in step with the code.
#define CAMERA_TRANSFER_TEST(name) TEST_F(CameraTransferRealTest, DISABLED_##name)
#endif

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
namespace fs = std::filesystem;

// Reports of the unit's threads, taken in order on the test's thread.
class CReportQueue {
 public:
  using Hook = std::function<void(int64_t, int64_t)>;
  explicit CReportQueue(Hook fnHook = {})
      : m_fnHook(std::move(fnHook)), m_reports([this](int64_t nFirst, int64_t nSecond) {
          // Runs on the reporting thread. The hook goes first and outside the lock, so whatever it
          // does is finished before Next can hand out the same report.
          if (m_fnHook) m_fnHook(nFirst, nSecond);
          std::lock_guard<std::mutex> guard(m_lock);
          m_dqReports.emplace_back(nFirst, nSecond);
          m_cv.notify_all();
        }) {}
  void* Context() const { return m_reports.Context(); }
  // Waits at most 60 seconds and returns false on a timeout, leaving stReport as it was. The
  // condition looks at the queue itself, so a report that came before the wait is not missed.
  bool Next(std::pair<int64_t, int64_t>& stReport) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_cv.wait_for(guard, std::chrono::seconds(60), [this] { return !m_dqReports.empty(); })) return false;
    stReport = m_dqReports.front();
    m_dqReports.pop_front();
    return true;
  }

 private:
  Hook m_fnHook;
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::deque<std::pair<int64_t, int64_t>> m_dqReports;
  // Declared last, so it is built after the lock and the queue its callback uses and destroyed
  // before them.
  NvrConfig::CTransferReports m_reports;
};

// Posted reports reach the dialogs through the event loop: it runs until the condition holds.
bool PumpUntil(const std::function<bool()>& fnDone) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Handles events for up to 20 ms a round; the short sleep below leaves the unit's threads time
    // to post more.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class CameraTransferRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    // The process id keeps test processes running side by side apart; leftovers under the same id
    // are removed first.
    m_folder = fs::temp_directory_path() / ("camtransfer-" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    auto& prompts = NvrConfig::PagePrompts();
    // These replace message boxes that would wait for a user: questions are answered yes, and
    // messages land in vecTold, where the tests wait for them.
    prompts.fnAsk = [](QWidget*, const char*) { return true; };
    prompts.fnTell = [this](QWidget*, const char* pszKey) { vecTold.push_back(pszKey); };
    prompts.fnTellText = [this](QWidget*, const QString& strText) { vecTold.push_back(strText.toStdString()); };
    prompts.fnHasRight = [this](int32_t nRight) {
      vecRights.push_back(nRight);
      return bHasRight;
    };
  }
  void TearDown() override {
    // Taken down from the top: the tab model before the login it was made from, the logout while
    // the camera still runs, and the library's clean-up before the camera stops. The null checks
    // let a test call this by hand, or let it run after an Open that failed halfway.
    m_pTabs.reset();
    if (m_pLogin) m_pLogin->Logout();
    m_pLogin.reset();
    if (m_pDevice) {
      NCL::Ciu().CleanUp();
      m_pDevice->Stop();
    }
    // The prompts hold lambdas that capture this fixture, which is about to go away.
    NvrConfig::ResetPagePrompts();
    fs::remove_all(m_folder);
  }
  // An ASSERT in here leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop as well. The camera must be started before Login uses its port, and the device handed to
  // the tabs comes from the finished login.
  void Open(uint32_t dwModel = 113) {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwChannels = 1;
    stSettings.dwModel = dwModel;
    stSettings.vecUsers = {{"admin", "secret"}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    ASSERT_EQ(m_pDevice->Start(), 0);
    const int32_t nStart = NCL::Ciu().StartUp();
    ASSERT_TRUE(nStart == 0 || nStart == 13) << nStart;
    m_pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    ASSERT_EQ(m_pLogin->Login("admin", "secret", m_pDevice->GetPort()), 0);
    m_pTabs = std::make_unique<CCameraTabModel>(mirror, CCiuConfigLink::Real(), view);
    m_pTabs->SetDevice(CameraDeviceOf(*m_pLogin, [] { return false; }));
  }
  int32_t User() const { return m_pLogin->GetHandle(); }
  DeviceSim::CTransferStore& Store() { return DeviceSim::CTransferStore::Of(*m_pDevice); }
  std::string WriteFile(const std::string& strName, std::size_t size) {
    const std::string strPath = (m_folder / strName).string();
    std::ofstream file(strPath, std::ios::binary);
    // The letters a to w repeat every 23 bytes: byte 22 is w and byte 23 is a again. The stream
    // closes on return, so the file is complete when the caller gets its path.
    for (std::size_t i = 0; i < size; ++i) file.put(static_cast<char>('a' + i % 23));
    return strPath;
  }

  fs::path m_folder;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<NCL::DVSADevice> m_pLogin;
  CRecordingView view;
  CCameraMirror mirror;
  std::unique_ptr<CCameraTabModel> m_pTabs;
  std::vector<std::string> vecTold;
  std::vector<int32_t> vecRights;
  bool bHasRight = true;
};

// The export through the page's button and the NVR control's dialog: the file holds what the
// camera served, byte for byte, and only its owner may read it (whatever the umask).
CAMERA_TRANSFER_TEST(ExportIsTheServedFileAndOnlyTheUsersOwn) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<uint8_t> vecServed(150000);
  // The i / 511 term breaks the period: i * 13 alone repeats every 256 bytes, and swapped blocks
  // of a multiple of that size would compare equal.
  for (std::size_t i = 0; i < vecServed.size(); ++i) vecServed[i] = static_cast<uint8_t>(i * 13 + i / 511);
  Store().AddFile("20261216020304.xml", vecServed);
  // A file made with 0666 would end up as 0644 under this mask, so the 0600 checked below cannot
  // come from the mask. It belongs to the whole process and is put back after the click.
  const mode_t oldMask = ::umask(022);
  CDeviceSysPageWidget page(*m_pTabs, NCL::Ciu());
  std::string strPath;
  // Takes the place of showing the dialog: click() runs it in the same call, so strPath is filled
  // when click returns. An ASSERT inside leaves only the lambda; strPath then stays empty and the
  // path check after the click fails.
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& exportDialog = dynamic_cast<NvrConfig::CExportDialog&>(dialog);
    // The fixed clock has to match the name of the file put into the store, which is also the name
    // expected on disk.
    exportDialog.m_fnNow = [] { return NvrConfig::tagLocalTime{2026, 12, 16, 2, 3, 4}; };
    exportDialog.m_pFolder->setText(QString::fromStdString(m_folder.string()));
    exportDialog.OnStart();
    ASSERT_TRUE(exportDialog.m_pStop->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !vecTold.empty(); }));
    strPath = exportDialog.ExportedPath().toStdString();
    // Whole kilobytes, rounded down: 150000 / 1024 shows as 146KB.
    EXPECT_EQ(exportDialog.m_pReceived->text(), QString::number(vecServed.size() / 1024) + "KB");
  };
  page.m_pExport->click();
  ::umask(oldMask);
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_OUTPORT03"}));
  ASSERT_EQ(strPath, (m_folder / "20261216020304.xml").string());
  std::ifstream file(strPath, std::ios::binary);
  const std::vector<uint8_t> vecWritten((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(vecWritten, vecServed);
  struct stat stInfo {};
  ASSERT_EQ(::stat(strPath.c_str(), &stInfo), 0);
  EXPECT_EQ(stInfo.st_mode & 0777, 0600u);
}

// Every status the unit reports for an import: 0 while blocks go, 1-4 the camera's refusals with
// their reasons, 5 the end, 6 a lost link and 7 a file that shrank while it was sent.
CAMERA_TRANSFER_TEST(ImportReportsEveryStatusOfTheUnit) {
  ASSERT_NO_FATAL_FAILURE(Open());
  using eReport = NvrConfig::CUploadRun::eReport;
  struct tagCase {
    const char* pszName;
    // The camera's own codes, which come out as other numbers in the unit's status: verdict 8
    // arrives as status 2, and verdict 4 lets the import end with 5.
    std::vector<uint32_t> vecVerdicts;
    // 0 leaves the link up; 40000 drops it well inside the 200000 bytes.
    uint64_t qwCloseAfter;
    bool bShrink;
    int64_t nLastStatus;
    eReport eLast;
    const char* pszReason;
  };
  const tagCase aCases[] = {
      {"finished", {4}, 0, false, 5, eReport::eFinished, nullptr},
      {"refused5", {5}, 0, false, 1, eReport::eFailed, "IDS_DEVICE_SYS_PAGE_FILEERR01"},
      {"refused8", {8}, 0, false, 2, eReport::eFailed, "IDS_DEVICE_SYS_PAGE_FILEERR02"},
      {"refused9", {9}, 0, false, 3, eReport::eFailed, "IDS_DEVICE_SYS_PAGE_FILEERR03"},
      {"refused7", {7}, 0, false, 4, eReport::eFailed, "IDS_DEVICE_SYS_PAGE_FILEERR04"},
      {"linklost", {4}, 40000, false, 6, eReport::eFailed, nullptr},
      {"shrank", {4}, 0, true, 7, eReport::eFailed, nullptr},
  };
  for (const tagCase& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    const std::string strPath = WriteFile(std::string(stCase.pszName) + ".xml", 200000);
    DeviceSim::CTransferStore::tagFaults stFaults;
    stFaults.vecUploadVerdicts = stCase.vecVerdicts;
    stFaults.qwUploadCloseAfter = stCase.qwCloseAfter;
    Store().SetFaults(stFaults);
    // The shrinking file loses its tail while the first block's report is handled, before the
    // camera asks for the next block.
    bool bShrunk = false;
    // The hook acts on the first report only and cuts the file from 200000 to 10 bytes. What it
    // captures is declared before the queue and so outlives it.
    CReportQueue reports([&](int64_t, int64_t) {
      if (stCase.bShrink && !bShrunk) {
        fs::resize_file(strPath, 10);
        bShrunk = true;
      }
    });
    // Declared after reports, so the run is gone before the context it reports to.
    NvrConfig::CUploadRun run(NCL::Ciu(), User(), NvrConfig::kTransferConfiguration);
    ASSERT_TRUE(run.Start(strPath, 200000, reports.Context()));
    std::pair<int64_t, int64_t> stReport{-1, 0};
    eReport eLast = eReport::eNothing;
    bool bPercent = false;
    // OnStatus ends the run when it meets a final status. A timeout in Next ends the loop too but
    // leaves the run going, so the check below fails instead of the test hanging.
    while (run.Running() && reports.Next(stReport)) {
      eLast = run.OnStatus(stReport.first, stReport.second);
      bPercent = bPercent || eLast == eReport::ePercent;
    }
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(stReport.first, stCase.nLastStatus);
    EXPECT_EQ(eLast, stCase.eLast);
    EXPECT_TRUE(bPercent);
    if (stCase.pszReason != nullptr) {
      EXPECT_STREQ(run.ReasonKey(), stCase.pszReason);
    } else {
      EXPECT_EQ(run.ReasonKey(), nullptr);
    }
  }
  // The uploads stay in the store under their file names, so the first case can still be read back
  // after the later ones failed.
  Store().SetFaults({});
  std::vector<uint8_t> vecUploaded;
  ASSERT_TRUE(Store().GetUploadedFile("finished.xml", vecUploaded));
  EXPECT_EQ(vecUploaded.size(), 200000u);
}

// After Stop the dialog is idle; a progress message still queued from the transfer changes
// nothing it shows.
CAMERA_TRANSFER_TEST(LateProgressAfterStopChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string strPath = WriteFile("late.xml", 300000);
  NvrConfig::PagePrompts().fnOpenPath = [&](QWidget*, const QString&) { return QString::fromStdString(strPath); };
  CDeviceSysPageWidget page(*m_pTabs, NCL::Ciu());
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& upload = dynamic_cast<NvrConfig::CUploadDialog&>(dialog);
    upload.OnBrowse();
    upload.OnStart();
    ASSERT_TRUE(upload.m_pStop->isEnabled());
    upload.OnStop();
    const QString strStopped = upload.m_pStatus->text();
    // These direct calls play messages still queued at the stop: half of the 300000 bytes, then
    // the end status. If they were taken, the bar would move or a message would land in vecTold.
    upload.OnStatus(0, 150000);
    upload.OnStatus(5, 300000);
    EXPECT_EQ(upload.m_pStatus->text(), strStopped);
    EXPECT_EQ(upload.m_pProgress->value(), 0);
    EXPECT_TRUE(upload.m_pStart->isEnabled());
  };
  page.m_pImport->click();
  EXPECT_TRUE(vecTold.empty());
}

// The upgrade asks for right 4 first; without it nothing reaches the camera, with it the firmware
// goes up as a kind-1 transfer.
CAMERA_TRANSFER_TEST(UpgradeNeedsRightFourAndSendsTheFirmware) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string strPath = WriteFile("firmware.gz", 90000);
  NvrConfig::PagePrompts().fnOpenPath = [&](QWidget*, const QString&) { return QString::fromStdString(strPath); };
  CDeviceSysPageWidget page(*m_pTabs, NCL::Ciu());
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& upload = dynamic_cast<NvrConfig::CUploadDialog&>(dialog);
    upload.OnBrowse();
    // OnStart asks for the right each time, hence the two entries of 4 in vecRights: one refused,
    // one granted.
    bHasRight = false;
    upload.OnStart();
    EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_NORIGHT"}));
    EXPECT_FALSE(upload.m_pStop->isEnabled());
    EXPECT_TRUE(Store().Sessions(DeviceSim::CTransferStore::eKindUpload).empty());
    bHasRight = true;
    // Cleared so that the wait below ends on the new message and not on the refusal.
    vecTold.clear();
    upload.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return !vecTold.empty(); }));
    EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_UPGRADETOREBOOT"}));
  };
  page.m_pUpgrade->click();
  EXPECT_EQ(vecRights, (std::vector<int32_t>{4, 4}));
  std::vector<uint8_t> vecUploaded;
  ASSERT_TRUE(Store().GetUploadedFile("firmware.gz", vecUploaded));
  EXPECT_EQ(vecUploaded.size(), 90000u);
  const auto vecSessions = Store().Sessions(DeviceSim::CTransferStore::eKindUpload);
  ASSERT_FALSE(vecSessions.empty());
  DeviceSim::CTransferStore::tagSession stSession;
  ASSERT_TRUE(Store().GetSession(vecSessions.back(), stSession));
  EXPECT_EQ(stSession.dwFileType, 1u);
}

// The restore is the camera's device control 4; afterwards every group reads its blocks again,
// so an unsaved edit of the server page is gone. The test e-mail is device control 5.
CAMERA_TRANSFER_TEST(RestoreAndTestEmailAreTheCamerasDeviceControls) {
  ASSERT_NO_FATAL_FAILURE(Open());
  m_pTabs->ShowGroup(1, {});
  m_pTabs->ShowGroup(5, {});
  // front() is evaluated only when the assertion fails, which is when the list has an entry.
  ASSERT_TRUE(view.vecMessages.empty()) << view.vecMessages.front();
  CServerPageWidget server(*m_pTabs, NCL::Ciu());
  server.m_pTest->click();
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_SENDEMAIL_TEST|IDS_PROMPT"}));
  EXPECT_EQ(m_pDevice->State().RemoteState().adwDeviceControlCount[5], 1u);

  // Changes the working copy only and is never saved, so the camera does not get this text.
  SetText(mirror.Working(eBlock::eNetManager), NetManager::kCentreServer, 256, "unsaved.example");
  CDeviceSysPageWidget page(*m_pTabs, NCL::Ciu());
  page.m_pRestore->click();
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_TIP3"}));
  EXPECT_EQ(m_pDevice->State().RemoteState().adwDeviceControlCount[4], 1u);
  EXPECT_FALSE(mirror.SnapshotLoaded(eBlock::eNetManager));
  m_pTabs->ShowGroup(5, {});
  EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::eNetManager));
  std::vector<uint8_t> vecFresh;
  // Read straight from the camera, past the mirror, to give the comparison a second source.
  ASSERT_EQ(ReadBlock(CCiuConfigLink::Real(), User(), BlockInfo(eBlock::eNetManager), vecFresh), 0);
  EXPECT_EQ(mirror.Working(eBlock::eNetManager), vecFresh);
  EXPECT_NE(GetText(mirror.Working(eBlock::eNetManager), NetManager::kCentreServer, 256), "unsaved.example");
}

CAMERA_TRANSFER_TEST(PtzProtocolButtonFollowsTheCamerasType) {
  for (const auto& [dwModel, bShown] : {std::pair{114u, false}, std::pair{121u, false}, std::pair{113u, true}}) {
    SCOPED_TRACE(dwModel);
    ASSERT_NO_FATAL_FAILURE(Open(dwModel));
    EXPECT_EQ(m_pTabs->Device().nDeviceType, static_cast<int32_t>(dwModel));
    CDeviceSysPageWidget page(*m_pTabs, NCL::Ciu());
    // isHidden looks at the button's own state; isVisible would be false for every type, because
    // the page itself is never shown.
    EXPECT_EQ(!page.m_pPtzProtocol->isHidden(), bShown);
    // Closes this camera before the next type opens. TearDown stops the camera but keeps the
    // pointer; with that reset, gtest's own TearDown at the end finds nothing to stop again. It
    // also deletes the folder, which is therefore made anew.
    TearDown();
    m_pDevice.reset();
    fs::create_directories(m_folder);
  }
}

}  // namespace
}  // namespace CameraConfigTest
