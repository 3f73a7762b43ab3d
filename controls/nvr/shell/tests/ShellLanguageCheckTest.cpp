// The control's own windows in the session's language: in an English and in a Russian session
// the login form, then the main view after a login, and every window that a button of the main
// view opens (the tool bar's playback, download, local storage and configuration windows, their
// dialogs and message boxes, and the dialogs those open) are walked for their texts. A text in
// another language's script fails, and so does a control whose text differs from its dialog's
// row in the language file. The windows are reached through the control's own buttons, so a
// new one is checked without a change here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "CDialogTextMap.h"
#include "CFileManagementDialog.h"
#include "CMainViewWidget.h"
#include "CNCToolBar.h"
#include "CNetClientCtlWindow.h"
#include "ControlUtilities.h"
#include "DeviceManager.h"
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


class ShellLanguageCheckTest : public NclTest::CNclTest, public ::testing::WithParamInterface<tagLanguageSession> {
 protected:
  void SetUp() override {
    PlatformTest::UseTempUserFolders();
    KestoTest::QtApplication();
    CNclTest::SetUp();
    NvrShell::LanguageText("IDS_PROMPT");
    const std::string strModule = TARSEL_PATH;
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/" +
                                                  GetParam().pszFolder + "/ChinesePRC.xml"));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(GetParam().pszFolder));
    // The tool bar's and the tree's pictures beside the control module of the build (this program
    // is not the module), so that the windows look as the module shows them.
    NvrShell::CNCToolBar::SetPictureFolder(strModule.substr(0, strModule.rfind('/')) + "/");
    NclTest::tagLoginBlocks blocks(4);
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
  }
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::SetDeviceOnline(false);
    NvrShell::CNCToolBar::SetPictureFolder({});
    NvrCommon::SetResourceLanguage(0);
    NvrCommon::LanguageDoc::Unload();
    CNclTest::TearDown();
  }

  std::unique_ptr<NvrShell::CNetClientCtlWindow> m_pWindow;
};

TEST_P(ShellLanguageCheckTest, TheLoginFormTheMainViewAndEveryWindowItOpensSpeakTheSessionsLanguage) {
  m_pWindow = std::make_unique<NvrShell::CNetClientCtlWindow>();
  m_pWindow->resize(1024, 700);
  m_pWindow->SetDeviceAddress("192.168.1.10");
  m_pWindow->show();

  WindowKitTest::CTextCheck check(GetParam().script, LanguageEntry);
  check.SetJudgeHidden(true);
  // Header and row texts that their section or cell cuts fail as a cut caption does.
  check.SetJudgeItemTexts(true);
  // A caption that touches its button's frame, or a word that runs past its wrapping label,
  // shows as cut as one that its room clips.
  check.SetJudgeCrampedTexts(true);
  QString strWhere = QStringLiteral("login");
  // Sentence tails shown alone, empty lists, and message box buttons in the toolkit's words.
  QStringList listFaults;
  int nDepth = 0;
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    check.CheckWindow(window, strWhere);
    for (const QString& strTail : WindowKitTest::SentenceTails(window, true)) listFaults << strWhere + " | " + strTail;
    for (const QString& strEmpty : WindowKitTest::EmptyLists(window)) listFaults << strWhere + " | " + strEmpty;
    if (nDepth >= 3) return;
    ++nDepth;
    WindowKitTest::SwitchEverythingOn(window, fnVisit);
    WindowKitTest::ClickEveryButton(window, fnVisit);
    --nDepth;
  };
  check.CheckWindow(*m_pWindow, strWhere);

  m_pWindow->findChild<QLineEdit*>("User")->setText("admin");
  WindowKitTest::VisitModals([this] { m_pWindow->findChild<QPushButton*>("LoginButton")->click(); }, fnVisit);
  NvrShell::CMainViewWidget* pView = m_pWindow->MainView();
  ASSERT_NE(nullptr, pView) << "the login failed";
  strWhere = QStringLiteral("main view");
  check.SetJudgeHidden(false);
  check.CheckWindow(*m_pWindow, strWhere);
  for (const QString& strTail : WindowKitTest::SentenceTails(*m_pWindow, false)) listFaults << strWhere + " | " + strTail;
  for (const QString& strEmpty : WindowKitTest::EmptyLists(*m_pWindow)) listFaults << strWhere + " | " + strEmpty;
  check.SetJudgeHidden(true);
  // The buttons of the main view, the tool bar's among them, but the one that logs out: the view
  // and its buttons go with the login.
  WindowKitTest::ClickEveryButton(*pView, fnVisit, [](const QAbstractButton& button) {
    return button.objectName() == QLatin1String("LogoutLink");
  });

  EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                          << check.Failures().join(u'\n').toStdString();
  EXPECT_TRUE(listFaults.isEmpty()) << listFaults.join(u'\n').toStdString();
  if (std::getenv("NVR_LANGUAGE_CHECK_LIST") != nullptr)
    std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sessions, ShellLanguageCheckTest,
                         ::testing::ValuesIn(WindowKitTest::kControlSessions),
                         WindowKitTest::SessionTestName{});

}  // namespace
