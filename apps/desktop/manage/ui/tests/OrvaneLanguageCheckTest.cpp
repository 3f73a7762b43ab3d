// Orvane's windows in the session's language. The program ships one language table (English), so
// the walk runs in an English session: the main window, every dialog that a button of it opens
// (device manager, settings and their pages, log query, login and lock, quick add, snapshots) with
// the dialogs, message boxes and menus those open, and the video windows' menus with the windows
// that their commands open, with and without video (remote replay of a P2P window among them). A text in another
// language's script fails, and so does a control whose text differs from its dialog's row in the
// language file. The windows are reached through the program's own buttons and menus, so a new
// one is checked without a change here.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "CButtonControlDlg.h"
#include "CLanguageTexts.h"
#include "COrvaneDialogs.h"
#include "COrvaneDlg.h"
#include "CP2PPath.h"
#include "CP2PShell.h"
#include "CScreenItem.h"
#include "CScreenWnd.h"
#include "CSetupDialogs.h"
#include "DesktopTestSupport.h"
#include "ManageTestKit.h"
#include "ShellIds.h"
#include "ShellPaths.h"
#include "TextCheck.h"
#include "UiTestSupport.h"
#include "WindowKit.h"

namespace {

using WindowKitTest::eSessionScript;

std::optional<QString> LanguageEntry(const QString& strDialogKey, int32_t nControlId) {
  const Orvane::CLanguageRes::DialogTexts stTexts =
      Orvane::CLanguageRes(OrvaneUi::ProgramFolder()).GetDialogTexts("Orvane", strDialogKey.toStdString());
  for (const auto& [nId, strText] : stTexts.vecControls)
    if (nId == nControlId) return QString::fromStdString(strText);
  return std::nullopt;
}

class OrvaneLanguageCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language key follows LANG: an English session.
    setenv("LANG", "en_US.UTF-8", 1);
    UiTest::App();
    DesktopTest::PinTimeZoneToUtc();
    m_pSecrets = std::make_unique<KestoPlatform::CSecretBox>(m_folder.Sub("key/secret.key"));
    Orvane::CoreOptions options =
        DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, *m_pSecrets);
    options.bStartAdapter = false;
    options.bRecordWriters = false;
    m_pCore = std::make_unique<Orvane::COrvaneCore>(options);
    m_pTexts = std::make_unique<OrvaneUi::CLanguageTexts>(OrvaneUi::ProgramFolder());
    m_pPath = std::make_unique<Orvane::CP2PPath>(Orvane::P2PPathServices{
        m_pCore->Slots(), m_pCore->Engine(), m_observer, m_player, m_pCore->ConfigPath("Config.xml"),
        m_pCore->Discovery()});
    m_pCore->SetP2PPath(m_pPath.get());
    m_pP2P = std::make_unique<OrvaneUi::CP2PShell>(*m_pCore, *m_pPath, *m_pTexts, m_folder.Path(), m_clock);
    m_pSetup = std::make_unique<OrvaneSetup::CSetupDialogs>(*m_pCore, *m_pTexts, *m_pP2P);
    m_pDialogs = std::make_unique<OrvaneUi::COrvaneDialogs>(*m_pCore, *m_pTexts, *m_pSetup, &m_adapter);
  }
  void TearDown() override {
    m_pMain.reset();
    m_pDialogs.reset();
    m_pSetup.reset();
    m_pP2P.reset();
    m_pPath.reset();
    m_pCore.reset();
  }
  void Bind(int32_t nWindow, const std::string& strAddress, int32_t nPort) {
    Orvane::ChannelRecord stSlot;
    stSlot.m_strIp = strAddress;
    stSlot.m_strMAC = "02-00-00-00-00-1" + std::to_string(nWindow);
    stSlot.m_strName = "Camera " + std::to_string(nWindow + 1);
    stSlot.m_strUserName = "admin";
    stSlot.m_strPassword = "secret";
    stSlot.m_nPort = nPort;
    stSlot.m_nDevChannelNum = 1;
    m_pCore->Slots().Set(nWindow, stSlot);
  }

  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)};
  // Its snapshots give a picture, so that the snapshot notice and viewer open.
  DesktopTest::CSnapshotPlayer m_player;
  DesktopTest::CEventObserver m_observer;
  ManageTest::CScriptedAdapter m_adapter;
  std::unique_ptr<KestoPlatform::CSecretBox> m_pSecrets;
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  std::unique_ptr<OrvaneUi::CLanguageTexts> m_pTexts;
  std::unique_ptr<Orvane::CP2PPath> m_pPath;
  std::unique_ptr<OrvaneUi::CP2PShell> m_pP2P;
  std::unique_ptr<OrvaneSetup::CSetupDialogs> m_pSetup;
  std::unique_ptr<OrvaneUi::COrvaneDialogs> m_pDialogs;
  OrvaneUi::ShellState m_state;
  std::unique_ptr<OrvaneUi::COrvaneDlg> m_pMain;
};

TEST_F(OrvaneLanguageCheckTest, TheMainWindowAndEveryWindowItOpensSpeakTheSessionsLanguage) {
  ASSERT_EQ("en", Orvane::CLanguageRes::GetLanguageId());
  OrvaneUi::COrvaneDlg::Options options;
  options.stPanel.bStartWatchdog = false;
  options.stPanel.strProgramFolder = OrvaneUi::ProgramFolder();
  options.rectDesktop = QRect(0, 0, 1366, 768);
  options.nPromptSeconds = 0;
  m_pMain = std::make_unique<OrvaneUi::COrvaneDlg>(*m_pCore, m_state, *m_pTexts, *m_pDialogs, nullptr, options);
  OrvaneUi::COrvaneDlg& main = *m_pMain;
  m_pDialogs->SetMainWindow(&main);
  m_pSetup->SetOwner(&main);
  m_pSetup->SetLoginHooks({[&main] { main.Messages().Send(OrvaneUi::kMsgUnlock); },
                           [&main] { main.Messages().Send(OrvaneUi::kMsgLock); },
                           [](const std::string&) {}});
  m_pP2P->SetOwner(&main);
  m_pP2P->Attach(main.PanelController());

  main.Initialise();
  main.show();
  bool bStartDone = false;
  WindowKit::CMessageTarget::PostCall(&main, [&bStartDone] { bStartDone = true; });
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return bStartDone; }));
  m_state.bUiLocked = false;
  // Devices of the three kinds the menus tell apart, bound after the start read the (empty)
  // device list: a recorder over the private protocol, a P2P camera (port 0) and an ONVIF camera.
  Bind(0, "127.0.0.1", 5050);
  Bind(1, "CLOUD0001", 0);
  Bind(2, "127.0.0.2", 80);
  for (int32_t nWindow : {0, 1, 2}) main.SetWindowHasDevice(nWindow, true);

  WindowKitTest::CTextCheck check(eSessionScript::eEnglish, &LanguageEntry);
  check.SetJudgeHidden(true);
  QString strWhere = QStringLiteral("main window");
  int nDepth = 0;
  // By hand: each window's picture as the check saw it, named by its title.
  const char* pszShots = std::getenv("ORVANE_SCREENSHOT_DIR");
  int nShot = 0;
  // The snapshot viewer is a plain dialog class: it is known by its object name.
  bool bViewerSeen = false;
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    check.CheckWindow(window, strWhere);
    if (window.objectName() == QLatin1String("CSnapDlg")) bViewerSeen = true;
    if (pszShots != nullptr) {
      QApplication::processEvents();
      QString strName = window.windowTitle().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                                       : window.windowTitle();
      strName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
      window.grab().save(QStringLiteral("%1/%2-%3.png")
                             .arg(QString::fromUtf8(pszShots))
                             .arg(++nShot, 3, 10, QChar(u'0'))
                             .arg(strName));
    }
    if (nDepth >= 3 || qobject_cast<QMenu*>(&window) != nullptr) return;
    ++nDepth;
    // A row chosen in each list, as a user does before the buttons that act on a row.
    for (QAbstractItemView* pView : window.findChildren<QAbstractItemView*>()) {
      if (pView->model() != nullptr && pView->model()->rowCount() > 0 && !pView->currentIndex().isValid())
        pView->setCurrentIndex(pView->model()->index(0, 0));
    }
    // Every tab once, so that the pages made on their first showing exist; their buttons are
    // clicked with the window's (hidden ones too).
    for (QTabBar* pTabs : window.findChildren<QTabBar*>()) {
      for (int nTab = pTabs->count() - 1; nTab >= 0; --nTab)
        WindowKitTest::VisitModals([pTabs, nTab] { pTabs->setCurrentIndex(nTab); }, fnVisit);
    }
    // A tick in each list of check boxes, as a user does before the steps that need a choice.
    for (QTreeWidget* pTree : window.findChildren<QTreeWidget*>()) {
      for (QTreeWidgetItemIterator it(pTree); *it != nullptr; ++it) {
        if ((*it)->childCount() == 0 && ((*it)->flags() & Qt::ItemIsUserCheckable) != 0) {
          (*it)->setCheckState(0, Qt::Checked);
          break;
        }
      }
    }
    WindowKitTest::SwitchEverythingOn(window, fnVisit);
    // The dialogs' close buttons (1009) end them, and a step's previous button (1073) goes back
    // to the step before it: the walk goes forward and closes each window itself.
    WindowKitTest::ClickEveryButton(window, fnVisit, [](const QAbstractButton& button) {
      const int32_t nId = WindowKit::ControlId(&button);
      return nId == 1009 || nId == 1073;
    });
    --nDepth;
  };
  check.CheckWindow(main, strWhere);

  // The video windows' menus, and what each of their commands opens; the commands that end the
  // window's device are left out (they change what the other commands reach), and so is the
  // detail settings of a recorder or camera: it runs the browser control's own configuration
  // dialog, whose texts the controls' language checks judge.
  // Each window's menu in each state of its video (off: menu 149, on: menu 148).
  std::set<int32_t> setMenus;
  for (int32_t nWindow : {0, 1, 2, 3}) {
    for (const bool bVideoOn : {false, true}) {
      if (nWindow < 3) {
        main.SetWindowVideoOn(nWindow, bVideoOn);
        m_pCore->Slots().StreamingWindows().RemoveAll(nWindow);
        if (bVideoOn) m_pCore->Slots().StreamingWindows().Append(nWindow);
      }
      OrvaneUi::CScreenItem* pItem = main.Grid()->Item(nWindow);
      ASSERT_NE(nullptr, pItem);
      // The commands act on the selected window: a click selects it.
      const QPointF ptCentre = QRectF(pItem->rect()).center();
      for (const QEvent::Type eType : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(eType, ptCentre, pItem->mapToGlobal(ptCentre), Qt::LeftButton,
                          eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pItem, &click);
      }
      QCoreApplication::processEvents();
      const std::unique_ptr<QMenu> pMenu = pItem->BuildMenu();
      if (!pMenu) continue;
      setMenus.insert(WindowKit::ControlId(pMenu.get()));
      strWhere = QStringLiteral("menu %1 of window %2").arg(WindowKit::ControlId(pMenu.get())).arg(nWindow);
      check.CheckWindow(*pMenu, strWhere);
      for (QAction* pAction : pMenu->actions()) {
        const int32_t nCommand = WindowKit::ControlId(pAction);
        if (nCommand == OrvaneUi::kCmdDeleteDevice || nCommand == 0) continue;
        if (nCommand == OrvaneUi::kCmdDetailSettings && nWindow != 1) continue;
        WindowKitTest::VisitModals(
            [pItem, nCommand] {
              pItem->RunMenuCommand(nCommand);
              QCoreApplication::processEvents();
            },
            fnVisit);
      }
    }
  }
  EXPECT_EQ(setMenus, (std::set<int32_t>{148, 149})) << "the menus of a window with and without video";
  EXPECT_TRUE(bViewerSeen) << "the snapshot viewer";

  // The buttons of the main window, but those that end the program, hide it, or start another
  // program.
  strWhere = QStringLiteral("main window");
  // The empty video windows' add buttons all open the same quick add: the first one is clicked.
  int nAddButtons = 0;
  WindowKitTest::ClickEveryButton(main, fnVisit, [&nAddButtons](const QAbstractButton& button) {
    const int32_t nId = WindowKit::ControlId(&button);
    if (nId == OrvaneUi::kIdAddDevice) return ++nAddButtons > 1;
    return nId == OrvaneUi::kBtnExit || nId == OrvaneUi::kBtnMinimise || nId == OrvaneUi::kBtnRecordPlayer;
  });

  EXPECT_TRUE(check.Failures().isEmpty()) << check.Failures().size() << " texts:\n"
                                          << check.Failures().join(u'\n').toStdString();
  if (std::getenv("ORVANE_LANGUAGE_CHECK_LIST") != nullptr)
    std::cout << check.WindowsChecked().join(u'\n').toStdString() << "\n";
}

}  // namespace
