// The shell's widgets offscreen: a click selects, a drag exchanges two windows (the release point
// names the window), a double click enlarges a playing window with its main stream and back to
// its sub stream, menu commands reach the main window; the dialog kit's prompt, tip and tab sheet.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <optional>
#include <set>

#include <sys/stat.h>

#include "CButtonControlDlg.h"
#include "CButtonPNG.h"
#include "CItemTipDlg.h"
#include "CMessageTarget.h"
#include "COrvaneDlg.h"
#include "CPromptDlg.h"
#include "CScreenItem.h"
#include "CShellObserver.h"
#include "CTabSheet.h"
#include "CTimeDlg.h"
#include "CTipDlg.h"
#include "ShellIds.h"
#include "UiTestSupport.h"
#include "WindowKit.h"

using namespace OrvaneUi;

namespace {

void SendMouse(QWidget* pWidget, QEvent::Type eType, const QPoint& ptGlobal, Qt::MouseButton eButton = Qt::LeftButton) {
  const QPointF ptLocal = pWidget->mapFromGlobal(QPointF(ptGlobal));
  QMouseEvent event(eType, ptLocal, QPointF(ptGlobal), eButton,
                    eType == QEvent::MouseButtonRelease ? Qt::NoButton : eButton, Qt::NoModifier);
  QApplication::sendEvent(pWidget, &event);
}

QPoint Centre(const QWidget* pWidget) { return pWidget->mapToGlobal(pWidget->rect().center()); }

class ShellWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::App();
    m_state.bUiLocked = false;
    COrvaneDlg::Options options;
    options.stPanel.bStartWatchdog = false;
    options.stPanel.strProgramFolder = m_core.Folder().Path();
    options.rectDesktop = QRect(0, 0, 1024, 768);
    m_pDialog = std::make_unique<COrvaneDlg>(m_core.Core(), m_state, m_texts, m_dialogs, nullptr, options);
    m_pDialog->Initialise();
    m_pDialog->show();
    ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return Item(3)->isVisible() && Item(3)->width() > 0; }));
  }
  void TearDown() override { m_pDialog.reset(); }
  CScreenItem* Item(int32_t n) { return m_pDialog->Grid()->Item(n); }

  UiTest::CTestCore m_core;
  ShellState m_state;
  UiTest::CFakeTexts m_texts;
  UiTest::CFakeDialogs m_dialogs;
  std::unique_ptr<COrvaneDlg> m_pDialog;
};

}  // namespace

TEST_F(ShellWidgets, LayoutOfTheBarsAndTheGridAt1024x768) {
  EXPECT_EQ(QRect(2, 2, 1020, 644), m_pDialog->Grid()->geometry());
  EXPECT_EQ(QRect(0, 648, 1024, 24), m_pDialog->SplitBar()->geometry());
  EXPECT_EQ(QRect(0, 672, 1024, 72), m_pDialog->ControlPanel()->geometry());
  EXPECT_EQ(QRect(0, 744, 1024, 24), m_pDialog->StatusBar()->geometry());
  EXPECT_EQ(QRect(330, 13, 48, 48), m_pDialog->ControlPanel()->Button(kBtnDeviceManager)->geometry());
  EXPECT_FALSE(m_pDialog->ControlPanel()->Button(kBtnStopAll)->isVisible());
  EXPECT_FALSE(m_pDialog->ControlPanel()->Button(kBtnPtzUp)->isVisible());
  m_pDialog->FullScreenLayout();
  EXPECT_EQ(QRect(2, 2, 1020, 740), m_pDialog->Grid()->geometry());
  EXPECT_EQ(QRect(0, 744, 1024, 24), m_pDialog->SplitBar()->geometry());
  EXPECT_FALSE(m_pDialog->ControlPanel()->isVisible());
  m_pDialog->NormalLayout();
  EXPECT_TRUE(m_pDialog->ControlPanel()->isVisible());
}

// Full screen from its button, then hidden to the tray by the panel's minimise button and shown
// again (the wake-up's and the tray's show): the window comes back in the normal layout with the
// control panel (and its exit), the status bar and the full-screen button, and full screen can be
// turned on again. Before, it came back in full screen with both screen buttons hidden.
TEST_F(ShellWidgets, ShownFromTheTrayAfterFullScreenTheWindowHasItsNormalLayout) {
  CTimeDlg* pBar = m_pDialog->SplitBar();
  for (int nRound = 0; nRound < 2; ++nRound) {
    SCOPED_TRACE(nRound);
    pBar->Button(kBtnFullScreen)->click();
    ASSERT_TRUE(m_pDialog->IsFullScreenLayout());
    EXPECT_FALSE(pBar->Button(kBtnFullScreen)->isVisible());
    EXPECT_TRUE(pBar->Button(kBtnNormalScreen)->isVisible());
    m_pDialog->ControlPanel()->Button(kBtnMinimise)->click();
    ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return !m_pDialog->isVisible(); }));
    m_pDialog->ShowFromWakeUp();
    ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return m_pDialog->isVisible(); }));
    EXPECT_FALSE(m_pDialog->IsFullScreenLayout());
    EXPECT_TRUE(m_pDialog->ControlPanel()->isVisible());
    EXPECT_TRUE(m_pDialog->ControlPanel()->Button(kBtnExit)->isVisible());
    EXPECT_TRUE(m_pDialog->StatusBar()->isVisible());
    EXPECT_EQ(QRect(2, 2, 1020, 644), m_pDialog->Grid()->geometry());
    EXPECT_TRUE(pBar->Button(kBtnFullScreen)->isVisible());
    EXPECT_FALSE(pBar->Button(kBtnNormalScreen)->isVisible());
  }
}

// The main window's keys, sent to the grid that has the focus: F11 turns full screen on and off
// (asking for the user check while the screen is locked, as the button does), Escape leaves full
// screen and then an enlarged window, Page Down and Page Up page the grid; Enter does nothing.
TEST_F(ShellWidgets, KeysOfTheMainWindow) {
  CTimeDlg* pBar = m_pDialog->SplitBar();
  auto press = [&](int nKey) {
    QKeyEvent event(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(m_pDialog->Grid(), &event);
  };
  press(Qt::Key_F11);
  EXPECT_TRUE(m_pDialog->IsFullScreenLayout());
  EXPECT_FALSE(m_pDialog->ControlPanel()->isVisible());
  EXPECT_TRUE(pBar->Button(kBtnNormalScreen)->isVisible());
  press(Qt::Key_F11);
  EXPECT_FALSE(m_pDialog->IsFullScreenLayout());
  EXPECT_TRUE(m_pDialog->ControlPanel()->isVisible());
  EXPECT_TRUE(pBar->Button(kBtnFullScreen)->isVisible());
  press(Qt::Key_F11);
  press(Qt::Key_Escape);
  EXPECT_FALSE(m_pDialog->IsFullScreenLayout());
  EXPECT_TRUE(pBar->Button(kBtnFullScreen)->isVisible());
  EXPECT_TRUE(m_pDialog->isVisible());

  // Locked: the user check comes first, and a refused one keeps the layout.
  m_state.bUiLocked = true;
  m_dialogs.m_nUserCheckResult = 0;
  press(Qt::Key_F11);
  EXPECT_EQ(1, m_dialogs.m_nUserChecks);
  EXPECT_FALSE(m_pDialog->IsFullScreenLayout());
  m_state.bUiLocked = false;

  // An enlarged window, full screen on top: Escape leaves one at a time.
  m_pDialog->SetWindowVideoOn(1, true);
  m_pDialog->Grid()->OnItemDoubleClick(1);
  ASSERT_TRUE(m_pDialog->Grid()->Model().IsSingleWindow());
  press(Qt::Key_F11);
  press(Qt::Key_Escape);
  EXPECT_FALSE(m_pDialog->IsFullScreenLayout());
  EXPECT_TRUE(m_pDialog->Grid()->Model().IsSingleWindow());
  // Paging does nothing while a window is enlarged.
  press(Qt::Key_PageDown);
  EXPECT_EQ(0, pBar->Pager().Page());
  press(Qt::Key_Escape);
  EXPECT_FALSE(m_pDialog->Grid()->Model().IsSingleWindow());
  EXPECT_TRUE(Item(3)->isVisible());

  // Four windows a page: 27 pages.
  press(Qt::Key_PageDown);
  EXPECT_EQ(1, pBar->Pager().Page());
  EXPECT_TRUE(Item(4)->isVisible());
  EXPECT_FALSE(Item(0)->isVisible());
  press(Qt::Key_PageUp);
  press(Qt::Key_PageUp);
  EXPECT_EQ(26, pBar->Pager().Page());
  EXPECT_TRUE(Item(104)->isVisible());
  press(Qt::Key_Return);
  EXPECT_TRUE(m_pDialog->isVisible());
}

// Every split bar button says what it does when the mouse rests on it, each in words of its own.
TEST_F(ShellWidgets, SplitBarButtonsHaveTheirTooltips) {
  std::set<QString> setSeen;
  for (int32_t nId : {kBtnFullScreen, kBtnNormalScreen, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035,
                      kBtnPreviousPage, kBtnNextPage, kBtnResetOrder}) {
    WindowKit::CImageButton* pButton = m_pDialog->SplitBar()->Button(nId);
    ASSERT_NE(pButton, nullptr) << nId;
    EXPECT_FALSE(pButton->toolTip().isEmpty()) << nId;
    EXPECT_TRUE(setSeen.insert(pButton->toolTip()).second) << pButton->toolTip().toStdString();
  }
  EXPECT_EQ(QString("<IDS_SPLIT_25>"), m_pDialog->SplitBar()->Button(1032)->toolTip());
  EXPECT_EQ(QString("<IDS_SPLIT_64>"), m_pDialog->SplitBar()->Button(1035)->toolTip());
}

TEST_F(ShellWidgets, AClickSelectsAndADragExchangesTwoWindows) {
  const QRect rectA = Item(0)->geometry();
  const QRect rectB = Item(3)->geometry();
  SendMouse(Item(0), QEvent::MouseButtonPress, Centre(Item(0)));
  SendMouse(Item(0), QEvent::MouseButtonRelease, Centre(Item(0)));
  EXPECT_EQ(0, m_pDialog->Grid()->GetSelected());
  EXPECT_EQ(rectA, Item(0)->geometry());
  // Pressed on 0, released over 3: the release reaches 0 (the mouse stays with it) and its point
  // names 3.
  SendMouse(Item(0), QEvent::MouseButtonPress, Centre(Item(0)));
  SendMouse(Item(0), QEvent::MouseButtonRelease, Centre(Item(3)));
  EXPECT_EQ(rectB, Item(0)->geometry());
  EXPECT_EQ(rectA, Item(3)->geometry());
  EXPECT_EQ(3, m_pDialog->Grid()->GetSelected());
  EXPECT_EQ(3, m_pDialog->Grid()->Model().Order()[0]);
}

TEST_F(ShellWidgets, ADoubleClickEnlargesWithTheMainStreamAndBackWithTheSub) {
  m_core.Bind(2, 5050);
  m_pDialog->SetWindowHasDevice(2, true);
  m_pDialog->SetWindowVideoOn(2, true);
  m_core.Core().Engine().ShowSubStream(2);
  const QRect rectCell = Item(2)->geometry();
  SendMouse(Item(2), QEvent::MouseButtonPress, Centre(Item(2)));
  SendMouse(Item(2), QEvent::MouseButtonRelease, Centre(Item(2)));
  SendMouse(Item(2), QEvent::MouseButtonDblClick, Centre(Item(2)));
  SendMouse(Item(2), QEvent::MouseButtonRelease, Centre(Item(2)));
  EXPECT_TRUE(m_pDialog->Grid()->Model().IsSingleWindow());
  EXPECT_EQ(m_pDialog->Grid()->rect(), Item(2)->geometry());
  EXPECT_FALSE(Item(0)->isVisible());
  EXPECT_FALSE(m_core.Core().Engine().IsSubShown(2));
  SendMouse(Item(2), QEvent::MouseButtonPress, Centre(Item(2)));
  SendMouse(Item(2), QEvent::MouseButtonRelease, Centre(Item(2)));
  SendMouse(Item(2), QEvent::MouseButtonDblClick, Centre(Item(2)));
  SendMouse(Item(2), QEvent::MouseButtonRelease, Centre(Item(0)));
  EXPECT_FALSE(m_pDialog->Grid()->Model().IsSingleWindow());
  EXPECT_EQ(rectCell, Item(2)->geometry());
  EXPECT_TRUE(Item(0)->isVisible());
  EXPECT_TRUE(m_core.Core().Engine().IsSubShown(2));
  // The release after the double click that ended it exchanged nothing.
  EXPECT_EQ(0, m_pDialog->Grid()->Model().Order()[0]);
}

TEST_F(ShellWidgets, MenuCommandsReachTheMainWindow) {
  // No device: no menu.
  EXPECT_EQ(nullptr, Item(1)->BuildMenu());
  m_core.Bind(1, 5050);
  m_pDialog->SetWindowHasDevice(1, true);
  std::unique_ptr<QMenu> pIdle = Item(1)->BuildMenu();
  ASSERT_NE(nullptr, pIdle);
  EXPECT_EQ(149, WindowKit::ControlId(pIdle.get()));
  m_pDialog->SetWindowVideoOn(1, true);
  std::unique_ptr<QMenu> pMenu = Item(1)->BuildMenu();
  ASSERT_NE(nullptr, pMenu);
  EXPECT_EQ(148, WindowKit::ControlId(pMenu.get()));
  // The shipped table's row and the state's text.
  EXPECT_EQ("Delete device", WindowKit::FindMenuCommand(pMenu.get(), kCmdDeleteDevice)->text().toStdString());
  EXPECT_EQ("<IDS_FLOAT_WINDOW>", WindowKit::FindMenuCommand(pMenu.get(), kCmdFloatWindow)->text().toStdString());
  EXPECT_EQ(nullptr, WindowKit::FindMenuCommand(pMenu.get(), kCmdSound));
  // A right click selects; the command goes to the main window, which floats the window.
  SendMouse(Item(1), QEvent::MouseButtonPress, Centre(Item(1)), Qt::LeftButton);
  ASSERT_EQ(1, m_pDialog->Grid()->GetSelected());
  Item(1)->RunMenuCommand(kCmdFloatWindow);
  EXPECT_TRUE(Item(1)->IsFloating());
  EXPECT_TRUE(Item(1)->isWindow());
  EXPECT_EQ("<IDS_CANCEL_FLOAT>", WindowKit::FindMenuCommand(Item(1)->BuildMenu().get(), kCmdFloatWindow)->text().toStdString());
  EXPECT_GE(Item(1)->minimumWidth(), 160);
  Item(1)->RunMenuCommand(kCmdFloatWindow);
  EXPECT_FALSE(Item(1)->IsFloating());
  EXPECT_EQ(m_pDialog->Grid(), Item(1)->parentWidget());
  Item(1)->RunMenuCommand(kCmdMainStream);
  EXPECT_FALSE(m_core.Core().Engine().IsSubShown(1));
  EXPECT_FALSE(WindowKit::FindMenuCommand(Item(1)->BuildMenu().get(), kCmdMainStream)->isEnabled());
}

TEST_F(ShellWidgets, VideoWindowStatesShowTheRightChildren) {
  CScreenItem* pItem = Item(0);
  EXPECT_TRUE(pItem->AddButton()->isVisible());
  m_pDialog->SetWindowHasDevice(0, true);
  EXPECT_FALSE(pItem->AddButton()->isVisible());
  m_pDialog->ShowWindowTip(0, true);
  EXPECT_TRUE(pItem->TipDialog()->isVisible());
  m_pDialog->SetWindowVideoOn(0, true);
  EXPECT_FALSE(pItem->TipDialog()->isVisible());
  EXPECT_TRUE(pItem->Surface()->isVisible());
  m_pDialog->SetWindowVideoOn(0, false);
  EXPECT_TRUE(pItem->TipDialog()->isVisible());
  EXPECT_EQ(QRect((pItem->width() - 200) / 2, (pItem->height() - 30) / 2, 200, 30), pItem->TipDialog()->geometry());
  EXPECT_EQ(QRect(20, pItem->height() - 52, 32, 32), pItem->AddButton()->geometry());
  // The countdown counts the setting and starts the reconnect at 0.
  m_core.Core().Settings().nReconnectSeconds = 2;
  pItem->HideTip();
  pItem->ShowTip();
  pItem->TipDialog()->OnCountdownTick();
  EXPECT_EQ("<IDS_LINK_ERROR2>1<IDS_RECONNECT_TIME>", pItem->TipDialog()->Text().toStdString());
  pItem->TipDialog()->OnCountdownTick();
  EXPECT_TRUE(UiTest::ProcessEventsUntil([&] { return m_core.Core().Engine().IsReconnecting(0) || !pItem->TipDialog()->isVisible(); }));
  // The add button asks the main window for the quick-add dialog of its window.
  pItem->AddButton()->click();
  EXPECT_EQ("QuickAdd 0", m_dialogs.m_vecOpened.back());
}

// The engine's calls through the shell's observer, in the order the engine makes them: a playing
// window whose link is lost keeps its last picture under a line naming the loss, and plays
// without it when the link is back; a refused login names the refusal beside the countdown tip.
TEST_F(ShellWidgets, LostLinkAndRefusedLoginAreNamedInTheWindow) {
  CShellObserver observer;
  observer.Attach(m_pDialog.get());
  const auto LineOf = [&](int32_t n) {
    QLabel* pLine = Item(n)->LinkLine();
    return pLine->isVisible() ? pLine->text().toStdString() : std::string();
  };
  observer.OnWindowHoldsDevice(0);
  observer.OnLinkStatus(0, Orvane::eLinkStreaming);
  observer.OnConnectedMark(0, true);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return Item(0)->IsVideoOn(); }));
  EXPECT_EQ("", LineOf(0));
  observer.OnLinkStatus(0, Orvane::eLinkNotConnected);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return !LineOf(0).empty(); }));
  EXPECT_EQ("<IDS_DEVSTATE_LINKERR_5>", LineOf(0));
  EXPECT_TRUE(Item(0)->Surface()->isVisible());
  EXPECT_EQ(QRect(0, 0, Item(0)->width(), 22), Item(0)->LinkLine()->geometry());
  observer.OnLinkStatus(0, Orvane::eLinkStreaming);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return LineOf(0).empty(); }));
  EXPECT_TRUE(Item(0)->IsVideoOn());

  observer.OnWindowHoldsDevice(1);
  observer.OnLinkStatus(1, Orvane::eLinkConnecting);
  observer.OnLinkStatus(1, Orvane::eLinkLoginRefused);
  observer.OnConnectedMark(1, false);
  observer.OnReconnectTip(1, true);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return Item(1)->TipDialog()->isVisible(); }));
  EXPECT_EQ("<IDS_LOGIN_REFUSED>", LineOf(1));
  // The next attempt clears the reason until its own answer.
  observer.OnLinkStatus(1, Orvane::eLinkConnecting);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return LineOf(1).empty(); }));
  observer.Detach();
}

TEST_F(ShellWidgets, ControlPanelTipFadesAndRecordButtonsSwap) {
  m_core.Bind(0);
  m_pDialog->ControlPanel()->Button(kBtnRecordAll)->click();
  EXPECT_TRUE(m_pDialog->ControlPanel()->Button(kBtnStopAll)->isVisible());
  EXPECT_FALSE(m_pDialog->ControlPanel()->Button(kBtnRecordAll)->isVisible());
  EXPECT_EQ("<IDS_RECORD_ALL_STOP>", m_pDialog->StatusBar()->RecordText().toStdString());
  CTipDlg* pTip = m_pDialog->ControlPanel()->Tip();
  ASSERT_NE(nullptr, pTip);
  EXPECT_TRUE(pTip->isVisible());
  EXPECT_EQ("<IDS_TIP_RECORD_SUCCESS>", pTip->Text().toStdString());
  // A click on a video window fades the tip now: hidden on the third tick.
  SendMouse(Item(0), QEvent::MouseButtonPress, Centre(Item(0)));
  pTip->OnFadeTick();
  EXPECT_EQ(185, WindowKit::Opacity(pTip));
  pTip->OnFadeTick();
  pTip->OnFadeTick();
  EXPECT_FALSE(pTip->isVisible());
}

TEST(DialogKit, PromptKindsTipAndTabSheet) {
  UiTest::App();
  UiTest::CFakeTexts texts;
  for (int32_t nKind = 1; nKind <= 4; ++nKind) {
    CPromptDlg prompt("title", "message", nKind, texts);
    prompt.show();
    const PromptButtons stButtons = PromptButtonsOf(nKind);
    EXPECT_EQ(stButtons.bOk, prompt.OkButton()->isVisible()) << nKind;
    EXPECT_EQ(stButtons.bCancel, prompt.CancelButton()->isVisible()) << nKind;
    EXPECT_EQ(kIdPromptText, WindowKit::ControlId(prompt.MessageLabel()));
    EXPECT_EQ(prompt.MessageLabel(), WindowKit::FindControl(&prompt, kIdPromptText));
    EXPECT_EQ("<IDS_OK>", prompt.OkButton()->text().toStdString());
    prompt.hide();
  }
  CPromptDlg ask("t", "m", 1, texts);
  QMetaObject::invokeMethod(&ask, [&ask] { ask.OkButton()->click(); }, Qt::QueuedConnection);
  EXPECT_EQ(1, ask.exec());
  QMetaObject::invokeMethod(&ask, [&ask] { ask.CancelButton()->click(); }, Qt::QueuedConnection);
  EXPECT_EQ(0, ask.exec());

  CTabSheet sheet;
  sheet.resize(400, 300);
  int32_t nMade = 0;
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(sheet.AppendPage(QString("p%1").arg(i), [&nMade](QWidget* p) { ++nMade; return new QWidget(p); }, 200 + i));
  }
  EXPECT_FALSE(sheet.AppendPage("p16", [](QWidget* p) { return new QWidget(p); }, 216));
  sheet.show();
  sheet.Show();
  EXPECT_EQ(1, nMade);
  sheet.TabBar()->setCurrentIndex(3);
  EXPECT_EQ(3, sheet.CurrentPage());
  EXPECT_EQ(2, nMade);
  EXPECT_EQ(203, WindowKit::ControlId(sheet.Page(3)));
  sheet.TabBar()->setCurrentIndex(0);
  sheet.TabBar()->setCurrentIndex(3);
  EXPECT_EQ(2, nMade);
  EXPECT_TRUE(sheet.Page(3)->isVisible());
  EXPECT_FALSE(sheet.Page(0)->isVisible());
}

// The program's start (the main window's Initialise, which starts the core, then its show) tells
// the user of a device list that gave no list and was moved aside, once, in a message box of the
// main window with the language table's text and the name the file now has. A first start
// without a file and a list that reads say nothing.
TEST(ShellStart, ADamagedDeviceListIsToldInTheMainWindow) {
  UiTest::App();
  const std::string strList = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>\r\n\t<Device channel=\"1\" "
                              "type=\"\" ip=\"127.0.0.1\" name=\"gate\" MAC=\"02-00-00-00-00-01\" nPort=\"0\" />\r\n"
                              "</DeviceInfo>\r\n";
  const struct {
    const char* pszName;
    std::optional<std::string> strContent;
    bool bTold;
  } aCases[] = {
      {"no file: a first start", std::nullopt, false},
      {"an empty file", std::string(), true},
      {"a file cut short", strList.substr(0, 60), true},
      {"a list that reads", strList, false},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    const DesktopTest::CTempFolder folder;
    const std::string strPath = folder.Sub("config/DeviceInfo.xml");
    ASSERT_EQ(0, mkdir(folder.Sub("config").c_str(), 0700));
    if (stCase.strContent) ASSERT_TRUE(DesktopTest::WriteFile(strPath, *stCase.strContent));
    DesktopTest::CFakeClock clock(DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9));
    DesktopTest::CRecordingPlayer player;
    DesktopTest::CEventObserver observer;
    KestoPlatform::CSecretBox secrets(folder.Sub("key/secret.key"));
    Orvane::CoreOptions coreOptions = DesktopTest::TestCoreOptions(folder.Path(), clock, player, observer, secrets);
    coreOptions.bStartAdapter = false;
    coreOptions.bRecordWriters = false;
    Orvane::COrvaneCore core(coreOptions);
    ShellState state;
    UiTest::CFakeTexts texts;
    UiTest::CFakeDialogs dialogs;
    COrvaneDlg::Options options;
    options.stPanel.bStartWatchdog = false;
    options.stPanel.strProgramFolder = folder.Path();
    options.rectDesktop = QRect(0, 0, 1024, 768);
    COrvaneDlg dialog(core, state, texts, dialogs, nullptr, options);

    // The box is modal: a timer of the test reads and closes every one that comes up.
    std::vector<std::string> vecTold;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&vecTold] {
      for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        auto* pBox = qobject_cast<QMessageBox*>(pWidget);
        if (pBox == nullptr || !pBox->isVisible()) continue;
        vecTold.push_back(pBox->text().toStdString());
        pBox->done(QMessageBox::Ok);
      }
    });
    closer.start(10);
    dialog.Initialise();
    dialog.show();
    // Calls queued after the start run after what the start queued.
    bool bStartDone = false;
    WindowKit::CMessageTarget::PostCall(&dialog, [&bStartDone] { bStartDone = true; });
    ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return bStartDone; }));
    closer.stop();

    const Orvane::DeviceListLoad& stLoad = core.DeviceListAtStart();
    if (!stCase.bTold) {
      EXPECT_TRUE(vecTold.empty());
      EXPECT_FALSE(stLoad.IsDamaged());
      continue;
    }
    ASSERT_EQ(1u, vecTold.size());
    EXPECT_EQ(Orvane::DeviceListLoad::eFile::eSetAside, stLoad.eState);
    EXPECT_EQ("<IDS_TIP_DEVICE_LIST_SET_ASIDE>\n\n" + stLoad.strAsidePath, vecTold[0]);
    EXPECT_EQ(*stCase.strContent, DesktopTest::ReadFile(stLoad.strAsidePath));
    EXPECT_FALSE(DesktopTest::Exists(strPath));
  }
}
