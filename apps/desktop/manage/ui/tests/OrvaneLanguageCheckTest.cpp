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
#include "ProgramTestKit.h"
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

class OrvaneLanguageCheckTest : public ManageTest::CProgramTest {
 protected:
  // Its snapshots give a picture, so that the snapshot notice and viewer open.
  OrvaneLanguageCheckTest() : CProgramTest(true) {}
  void Bind(int32_t nWindow, const std::string& strAddress, int32_t nPort) {
    Orvane::ChannelRecord stSlot;
    stSlot.m_strIp = strAddress;
    stSlot.m_strMAC = "02-00-00-00-00-1" + std::to_string(nWindow);
    stSlot.m_strName = "Camera " + std::to_string(nWindow + 1);
    stSlot.m_strUserName = "admin";
    stSlot.m_strPassword = "secret";
    stSlot.m_nPort = nPort;
    stSlot.m_nDevChannelNum = 1;
    Core().Slots().Set(nWindow, stSlot);
  }
};

TEST_F(OrvaneLanguageCheckTest, TheMainWindowAndEveryWindowItOpensSpeakTheSessionsLanguage) {
  ASSERT_EQ("en", Orvane::CLanguageRes::GetLanguageId());
  ASSERT_NO_FATAL_FAILURE(StartMainWindow(true));
  OrvaneUi::COrvaneDlg& main = *m_pMain;
  m_state.bUiLocked = false;
  // Devices of the three kinds the menus tell apart, bound after the start read the (empty)
  // device list: a recorder over the private protocol, a P2P camera (port 0) and an ONVIF camera.
  Bind(0, "127.0.0.1", 5050);
  Bind(1, "CLOUD0001", 0);
  Bind(2, "127.0.0.2", 80);
  for (int32_t nWindow : {0, 1, 2}) main.SetWindowHasDevice(nWindow, true);

  WindowKitTest::CTextCheck check(eSessionScript::eEnglish, &LanguageEntry);
  check.SetJudgeHidden(true);
  check.SetJudgeItemTexts(true);
  check.SetJudgeCrampedTexts(true);
  QString strWhere = QStringLiteral("main window");
  int nDepth = 0;
  // The snapshot viewer is a plain dialog class: it is known by its object name.
  bool bViewerSeen = false;
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    check.CheckWindow(window, strWhere);
    if (window.objectName() == QLatin1String("CSnapDlg")) bViewerSeen = true;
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
    // The user check's lock button locks the program: the walk unlocks it again, so that the
    // main window's buttons after it (log query, snapshots) open their windows, not the check.
    m_state.bUiLocked = false;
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
        Core().Slots().StreamingWindows().RemoveAll(nWindow);
        if (bVideoOn) Core().Slots().StreamingWindows().Append(nWindow);
      }
      OrvaneUi::CScreenItem* pItem = main.Grid()->Item(nWindow);
      ASSERT_NE(nullptr, pItem);
      // The commands act on the selected window: a click selects it.
      ManageTest::ClickToSelect(*pItem);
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
