// The camera control's own windows in the session's language: in an English and in a Russian
// session the login form, then the main view after a login, and every window that a button of the
// main view opens (playback, local settings, lens, cruise and the configuration dialog, their
// dialogs and message boxes, and the dialogs those open) are walked for their texts. A text in
// another language's script fails, and so does a control whose text differs from its dialog's
// row in the language file. The windows are reached through the control's own buttons, so a
// new one is checked without a change here; the control is built with the module's own dialog
// table, so that the buttons open the windows the running control opens (the configuration
// dialog and its pages, file management, remote playback, local settings and record control).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CDialogTextMap.h"
#include "CCameraCtlWindow.h"
#include "CCameraMainView.h"
#include "CameraDialogs.h"
#include "CameraModuleDialogs.h"
#include "CCameraConfigDlg.h"
#include "CameraBlocks.h"
#include "ConfigLink.h"
#include "ControlUtilities.h"
#include "DeviceManager.h"
#include "ICiu.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "ShellTexts.h"
#include "TextCheck.h"

namespace {

using WindowKitTest::eSessionScript;

using WindowKitTest::tagLanguageSession;

// The control's language file's row of a dialog's control, as the control applies it.
const WindowKitTest::EntryLookup LanguageEntry = WindowKitTest::RowLookup<NvrCommon::CDialogTextMap>(
    [](const std::string& strDialogKey, NvrCommon::CDialogTextMap& stDialog) {
      return NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, strDialogKey, stDialog);
    });

// The unit of the running test, whichever that is: the configuration dialog's link to the unit
// (CCiuConfigLink::Real) keeps the unit that NCL::Ciu() answered at its first use for the life of
// the process, while each test of this program puts a fake of its own in place.
class CCurrentCiu : public NCL::ICiu {
 public:
#define CAMERA_CIU_FORWARD(name, parameters, arguments) \
  int32_t name parameters override { return NCL::Ciu().name arguments; }
  NCL_CIU_FUNCTIONS(CAMERA_CIU_FORWARD)
#undef CAMERA_CIU_FORWARD
};

// Binds the configuration link to the unit of the running test, once per process.
void BindConfigLinkToTheRunningTest() {
  static const bool s_bBound = [] {
    static CCurrentCiu* s_pForward = new CCurrentCiu();
    NCL::ICiu& running = NCL::Ciu();
    NCL::SetCiu(s_pForward);
    (void)CameraConfig::CCiuConfigLink::Real();
    NCL::SetCiu(&running);
    return true;
  }();
  (void)s_bBound;
}

// The module's language file of a language folder.
QString LanguageFile(const char* pszFolder) {
  const QString strModule = QStringLiteral(QUILLON_PATH);
  return strModule.left(strModule.lastIndexOf(u'/')) + u'/' + QLatin1String(pszFolder) + QStringLiteral("/ChinesePRC.xml");
}

class CameraLanguageCheckTest : public NclTest::CNclTest, public ::testing::WithParamInterface<tagLanguageSession> {
 protected:
  void SetUp() override {
    // The key store, images and temp folders of this process lie in a folder of its own.
    static PlatformTest::CTempFolder* s_pFolder = [] {
      auto* pTemp = new PlatformTest::CTempFolder();
      for (const char* pszName : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(pszName, pTemp->Path().c_str(), 1);
      return pTemp;
    }();
    (void)s_pFolder;
    KestoTest::QtApplication();
    CNclTest::SetUp();
    BindConfigLinkToTheRunningTest();
    // The dialogs the module wires when the running control starts.
    m_stDialogsBefore = CameraShell::CameraDialogs();
    CameraModule::WireModuleDialogs(CameraShell::CameraDialogs());
    NvrShell::LanguageText("IDS_PROMPT");
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(LanguageFile(GetParam().pszFolder).toStdString()));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(GetParam().pszFolder));
    // The configuration dialog's blocks that come through the unit's first envelope, blank but
    // for a device block that counts as read; the login's own blocks below take their place where
    // both name one.
    for (int32_t nBlock = 0; nBlock < CameraConfig::kBlockCount; ++nBlock) {
      const CameraConfig::tagBlockInfo& stInfo = CameraConfig::BlockInfo(static_cast<CameraConfig::eBlock>(nBlock));
      if (stInfo.bV2) continue;
      std::vector<uint8_t> vecBlock(stInfo.dwSize);
      if (stInfo.eId == CameraConfig::eBlock::eDevice) CameraConfig::Set32(vecBlock, 0, 1);
      m_fake.SetConfigBlock(stInfo.dwGet, stInfo.dwAssist, vecBlock.data(), vecBlock.size());
    }
    NclTest::tagLoginBlocks blocks(1);
    blocks.pDeviceInfo->BoardType = 113;
    blocks.pDeviceInfo->VoiceInChannels = 1;
    // A hard disk in use with one partition and free room after it, so that the partition page
    // shows a disk row with its caption and its buttons open the operation dialogs.
    blocks.pStorage->Valid = 1;
    DiskStruct& stDisk = blocks.pStorage->Disk[2];
    stDisk.Valid = 1;
    stDisk.Enable = 1;
    stDisk.Capacity = 102400;
    stDisk.PartitionCount = 1;
    stDisk.PartitionInfo[0] = {1, "/dev/sda1", 20480, 20480, 2048, 2048 + 20480u * 2048u};
    blocks.pStorage->DiskTypeCfg.DiskType[2] = {1, 1};
    // The unit reports the end of each disk command as the device does, so that the operation
    // dialogs end with the result.
    m_fake.SetDiskCommandReports(0);
    // The device's own names are its data, shown as they come: Latin ones here, so that only the
    // control's texts are judged.
    NclTest::SetUnits(blocks.pDeviceSettings->DvrAlias_1.Name, u"Recorder A");
    for (int i = 0; i < 16; ++i)
      NclTest::SetUnits(blocks.pPicture->ChName_1[i].Name, u"Camera " + std::u16string(1, u'A' + i));
    // Every right, so that each button opens its window rather than the refusal.
    UserRightStruct& stRights = blocks.pUsers->User[0].UserRight;
    for (int i = 0; i < 32; ++i) {
      stRights.LocalRight[i] = 1;
      stRights.RemoteRight[i] = 1;
      stRights.ChannelRight[i] = -1;
    }
    blocks.Script(m_fake);
    NetEthStruct stNetwork{};
    stNetwork.Valid = 1;
    m_fake.SetConfigBlock(101, 0x4, stNetwork);
    DeviceHttpConfig stHttp{};
    stHttp.m_wCommandPort = 6001;
    m_fake.SetHttpConfig(stHttp);
  }
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::SetDeviceOnline(false);
    NvrCommon::SetResourceLanguage(0);
    NvrCommon::LanguageDoc::Unload();
    CameraShell::CameraDialogs() = m_stDialogsBefore;
    CNclTest::TearDown();
  }

  std::unique_ptr<CameraShell::CCameraCtlWindow> m_pWindow;
  CameraShell::tagCameraDialogs m_stDialogsBefore;
};

TEST_P(CameraLanguageCheckTest, TheLoginFormTheMainViewAndEveryWindowItOpensSpeakTheSessionsLanguage) {
  m_pWindow = std::make_unique<CameraShell::CCameraCtlWindow>();
  m_pWindow->resize(1024, 700);
  m_pWindow->SetDeviceAddress("192.168.1.20");
  m_pWindow->SetConfigAddress("http://192.168.1.20");
  m_pWindow->show();

  WindowKitTest::CTextCheck check(GetParam().script, LanguageEntry);
  // In the Russian session an English caption is as wrong as a Chinese one, though in the script
  // of the device's names.
  if (GetParam().script == eSessionScript::eRussian) {
    check.SetOtherLanguageTexts(WindowKitTest::LanguageFileTexts(LanguageFile("Config_EN")),
                                WindowKitTest::LanguageFileTexts(LanguageFile(GetParam().pszFolder)));
    check.SetLatinWordsForeign(true, {QStringLiteral("Recorder A"), QStringLiteral("Camera "), QStringLiteral("admin"),
                                      QStringLiteral("192.168.1.20"), QStringLiteral("/dev/sda1")});
  }
  check.SetJudgeHidden(true);
  // A caption that touches its button's frame, or a word that runs past its wrapping label, shows
  // as cut as one that its room clips.
  check.SetJudgeCrampedTexts(true);
  check.SetJudgeItemTexts(true);
  QString strWhere = QStringLiteral("login");
  int nDepth = 0;
  // The classes and object names of the windows met, to see which ones the walk reached.
  QSet<QString> setMet;
  // The configuration dialog's column of group buttons, each of which shows its group's tabs.
  const auto isGroupButton = [](const QAbstractButton& button) {
    return button.isCheckable() && qobject_cast<const QPushButton*>(&button) != nullptr &&
           qobject_cast<const CameraConfig::CCameraConfigDlg*>(button.parentWidget()) != nullptr;
  };
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    setMet << QString::fromLatin1(window.metaObject()->className()) << window.objectName();
    // Each page as it shows, then the window with the pages that were built (hidden ones too).
    const bool bHidden = check.JudgesHidden();
    check.SetJudgeHidden(false);
    WindowKitTest::ShowEveryPage(window, fnVisit, isGroupButton, [&](const QString& strPage) {
      if (!strPage.isEmpty()) check.CheckWindow(window, strWhere + QStringLiteral(" / ") + strPage);
    });
    check.SetJudgeHidden(bHidden);
    check.CheckWindow(window, strWhere);
    if (nDepth >= 3) return;
    ++nDepth;
    WindowKitTest::SwitchEverythingOn(window, fnVisit);
    WindowKitTest::ClickEveryButton(window, fnVisit);
    --nDepth;
  };
  check.CheckWindow(*m_pWindow, strWhere);

  WindowKitTest::VisitModals([this] { m_pWindow->findChild<QPushButton*>("LoginButton")->click(); }, fnVisit);
  CameraShell::CCameraMainView* pView = m_pWindow->MainView();
  ASSERT_NE(nullptr, pView) << "the login failed";
  strWhere = QStringLiteral("main view");
  check.SetJudgeHidden(false);
  check.CheckWindow(*m_pWindow, strWhere);
  check.SetJudgeHidden(true);
  // A confirmation is answered both ways, so that the walk goes on to what follows a Yes.
  WindowKitTest::SetQuestionsAnsweredBothWays(true);
  // The buttons of the main view, the tool bar's among them, but the one that logs out: the view
  // and its buttons go with the login.
  WindowKitTest::ClickEveryButton(*pView, fnVisit, [](const QAbstractButton& button) {
    return button.objectName() == QLatin1String("LogoutLink");
  });
  WindowKitTest::SetQuestionsAnsweredBothWays(false);

  // The tool bar's buttons opened the module's windows, not the placeholder frames, and the
  // configuration pages' buttons their dialogs (the alarm input's screen display and the
  // partition page's operation dialog among them).
  for (const char* pszClass : {"CameraConfig::CCameraConfigDlg", "CameraConfig::CRecordControlDlg",
                               "CameraPlayback::CCameraFileManagementDialog",
                               "CameraPlayback::CCameraRemotePlaybackDialog", "CameraConfig::CScreenDisplayDlg",
                               "NvrConfig::CDiskOperationDialog"})
    EXPECT_TRUE(setMet.contains(QLatin1String(pszClass))) << pszClass << " was not reached";
  for (const char* pszPlaceholder :
       {"IDS_DEVPARAMDLG", "IDS_PLAYBACKDLG", "IDS_REMOTEPLAYBACKDLG", "IDS_LOCALSTORAGE", "IDS_REMOTE_CONTROL"})
    EXPECT_FALSE(setMet.contains(QLatin1String(pszPlaceholder))) << "the placeholder " << pszPlaceholder << " opened";
  EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                          << check.Failures().join(u'\n').toStdString();
  if (std::getenv("CAMERA_LANGUAGE_CHECK_LIST") != nullptr)
    std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sessions, CameraLanguageCheckTest,
                         ::testing::ValuesIn(WindowKitTest::kControlSessions),
                         WindowKitTest::SessionTestName{});

}  // namespace
