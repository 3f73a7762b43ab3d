// The wiring of the control's windows, offscreen, over the fake unit.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <tuple>
#include <QGridLayout>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMessageBox>
#include <QDate>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "ActiveDeviceContext.h"
#include "CConfigFrame.h"
#include "CCapturePreview.h"
#include "CConfigMirror.h"
#include "CDialogTextMap.h"
#include "CWidgetTextTarget.h"
#include "CLiveGridWidget.h"
#include "CLoginForm.h"
#include "CLoginSlots.h"
#include "CMainViewWidget.h"
#include "CNCToolBar.h"
#include "ToolBarPictures.h"
#include "PlaybackWindows.h"
#include "CNetClientCtlWindow.h"
#include "CPtzPanelWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRemotePlaybackDialog.h"
#include "CVideoSurface.h"
#include "VideoSurface.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ConfigurationDialog.h"
#include "ControlUtilities.h"
#include "DVSAChannel.h"
#include "DVSADevice.h"
#include "DeviceManager.h"
#include "NclTestSupport.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PlatformTestFolder.h"
#include "RealUnitSupport.h"
#include "ShellTexts.h"
#include "StorageManager.h"

namespace {

using NvrShell::CLoginForm;
using NvrShell::CNetClientCtlWindow;

QApplication& App() {
  // The key store, images and temp folders of this process lie in a folder of its own.
  PlatformTest::UseTempUserFolders();
  return KestoTest::QtApplication();
}

class CShellWidgetsTest : public NclTest::CNclTest {
 protected:
  // The tool bar and panel pictures beside the control module of the build (this program is not
  // the module), for the life of the object.
  struct CModulePictures {
    CModulePictures() { NvrShell::CNCToolBar::SetPictureFolder(strFolder); }
    ~CModulePictures() { NvrShell::CNCToolBar::SetPictureFolder({}); }
    const std::string strModule = TARSEL_PATH;
    const std::string strFolder = strModule.substr(0, strModule.rfind('/')) + "/";
  };

  void SetUp() override {
    App();
    CNclTest::SetUp();
    // The English texts shipped beside the module (the test program's own folder has none).
    NvrShell::LanguageText("IDS_PROMPT");
    const std::string strModule = TARSEL_PATH;
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) +
                                                  "/Config_EN/ChinesePRC.xml"));
    NclTest::tagLoginBlocks blocks(8);
    blocks.pUsers->User[0].UserRight.RemoteRight[1] = 1;          // talk-back
    blocks.pUsers->User[0].UserRight.ChannelRight[7 - 2] = 0x5;  // live view on channels 1 and 3
    blocks.pUsers->User[0].UserRight.ChannelRight[8 - 2] = -1;   // PTZ on every channel
    blocks.Script(m_fake);
  }
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::SetDeviceOnline(false);
    NvrCommon::SetResourceLanguage(0);
    CNclTest::TearDown();
  }
  void Type(const char* pszName, const QString& strText) {
    auto* pEdit = m_pWindow->findChild<QLineEdit*>(pszName);
    ASSERT_NE(nullptr, pEdit) << pszName;
    pEdit->setText(strText);
  }
  void MakeWindow() {
    m_pWindow = std::make_unique<CNetClientCtlWindow>();
    m_pWindow->resize(1024, 700);
    m_pWindow->SetDeviceAddress("192.168.1.10");
    m_pWindow->LoginForm()->SetMessageSink(
        [this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    m_pWindow->show();
  }

  // The window logged in as admin; its main view (null when the login failed).
  NvrShell::CMainViewWidget* LogInAsAdmin() {
    MakeWindow();
    m_pWindow->findChild<QLineEdit*>("User")->setText("admin");
    m_pWindow->findChild<QPushButton*>("LoginButton")->click();
    return m_pWindow->MainView();
  }

  std::unique_ptr<CNetClientCtlWindow> m_pWindow;
  std::vector<QString> m_vecMessages;
};

TEST_F(CShellWidgetsTest, EnterInTheLoginFormLogsInOnceAndOpensTheMainView) {
  MakeWindow();
  Type("User", "admin");
  Type("Password", "pw");
  auto* pPassword = m_pWindow->findChild<QLineEdit*>("Password");
  pPassword->setFocus();
  QTest::keyClick(pPassword, Qt::Key_Return);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UserLogin").size());
  ASSERT_NE(nullptr, m_pWindow->MainView());
  EXPECT_FALSE(m_pWindow->LoginForm()->isVisible());
  EXPECT_TRUE(m_pWindow->MainView()->isVisible());
  EXPECT_TRUE(NvrCommon::IsDeviceOnline());
  QTreeWidgetItem* pRoot = m_pWindow->MainView()->Tree()->topLevelItem(0);
  ASSERT_NE(nullptr, pRoot);
  EXPECT_EQ(8, pRoot->childCount());
  EXPECT_EQ(3, m_pWindow->MainView()->Grid()->Controller().LayoutCode()) << "eight channels: 3 x 3";
  EXPECT_TRUE(m_vecMessages.empty());
  std::set<uintptr_t> setSurfaces;
  for (int32_t k = 0; k < NvrShell::kCellCount; ++k) {
    setSurfaces.insert(m_pWindow->MainView()->Grid()->Cell(k)->Player()->handle());
  }
  EXPECT_EQ(16u, setSurfaces.size()) << "a surface of its own in each cell";
  EXPECT_EQ(0u, setSurfaces.count(0));
}

TEST_F(CShellWidgetsTest, RefusedInputAndFailedLoginsShowTheirTextAndStayOnTheForm) {
  MakeWindow();
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_EQ("Please enter the user name.", m_vecMessages[0]);
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_UserLogin").empty());
  Type("User", "admin");
  Type("Port", "70000");
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_EQ(2u, m_vecMessages.size());
  EXPECT_NE(m_vecMessages[0], m_vecMessages[1]) << "the port has its own message";
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_UserLogin").empty());
  Type("Port", "5050");
  m_fake.QueueResult("KestoCIU_UserLogin", 21);
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_EQ(3u, m_vecMessages.size());
  EXPECT_EQ("Login failed: unknown user name.", m_vecMessages[2]);
  EXPECT_EQ(nullptr, m_pWindow->MainView());
  EXPECT_EQ("admin", m_pWindow->findChild<QLineEdit*>("User")->text()) << "the fields keep their contents";
}

// The device refuses the stream of channel 3: open all shows channel 1 and tells which channel
// did not start, in one box.
TEST_F(CShellWidgetsTest, OpenAllTellsTheChannelsWhoseStreamWasRefused) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  std::vector<QString> vecShown;
  pView->SetMessageSink([&vecShown](const QString&, const QString& strText) { vecShown.push_back(strText); });
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 0);
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 17);
  pView->findChild<QPushButton*>("OpenAll")->click();
  EXPECT_EQ(0, pView->Grid()->Controller().CellOfChannel(0));
  EXPECT_EQ(-1, pView->Grid()->Controller().CellOfChannel(2));
  ASSERT_EQ(1u, vecShown.size());
  EXPECT_EQ(QStringLiteral("The operation failed.\nThe device refused the stream: Channel 3"), vecShown[0])
      << "the reason with the channels it holds for";
  // Everything opens the next time: no box.
  pView->findChild<QPushButton*>("OpenAll")->click();
  EXPECT_EQ(1, pView->Grid()->Controller().CellOfChannel(2));
  EXPECT_EQ(1u, vecShown.size());
}

TEST_F(CShellWidgetsTest, OpenAllFillsCellsWithTheChannelsTheUserMaySeeAndLogoutReturnsToTheForm) {
  MakeWindow();
  Type("User", "admin");
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CLiveGridWidget* pGrid = m_pWindow->MainView()->Grid();
  m_pWindow->MainView()->findChild<QPushButton*>("OpenAll")->click();
  EXPECT_EQ(0, pGrid->Controller().CellOfChannel(0));
  EXPECT_EQ(1, pGrid->Controller().CellOfChannel(2));
  EXPECT_EQ(-1, pGrid->Controller().CellOfChannel(1)) << "no live right";
  const auto vecPlays = m_fake.CallsOf("KestoCIU_StreamPlay");
  ASSERT_EQ(2u, vecPlays.size());
  EXPECT_EQ(static_cast<int64_t>(pGrid->Cell(0)->Player()->handle()), vecPlays[0].vecArguments.at(1))
      << "the unit draws into the cell's own surface";
  QTreeWidgetItem* pRoot = m_pWindow->MainView()->Tree()->topLevelItem(0);
  EXPECT_TRUE(pRoot->child(0)->data(0, Qt::UserRole).toBool());
  EXPECT_FALSE(pRoot->child(1)->data(0, Qt::UserRole).toBool());

  // The PTZ panel follows the selected cell: channel 1 (right 8 on every channel here).
  ASSERT_NE(nullptr, m_pWindow->MainView()->PtzPanel());
  EXPECT_TRUE(m_pWindow->MainView()->PtzPanel()->isEnabled());
  m_fake.ClearCalls();
  pGrid->PtzEdge(0, 1141, true);
  pGrid->PtzEdge(0, 1141, false);
  const auto vecPtz = m_fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(2u, vecPtz.size());
  EXPECT_EQ(23, vecPtz[0].vecArguments.at(2)) << "the left edge moves left";
  EXPECT_EQ(1, vecPtz[0].vecArguments.at(3));
  EXPECT_EQ(0, vecPtz[1].vecArguments.at(3));
  pGrid->SelectCell(5);
  EXPECT_FALSE(m_pWindow->MainView()->PtzPanel()->isEnabled()) << "an empty cell";

  pGrid->Cell(1)->Button(1107)->click();
  EXPECT_EQ(-1, pGrid->Controller().CellOfChannel(2));
  EXPECT_FALSE(pRoot->child(2)->data(0, Qt::UserRole).toBool());

  EXPECT_FALSE(m_pWindow->MainView()->findChild<QPushButton*>("Tool1009")->isVisible())
      << "eight channels: no 16-cell button";
  EXPECT_TRUE(m_pWindow->MainView()->findChild<QPushButton*>("Tool1007")->isVisible());
  m_pWindow->MainView()->findChild<QPushButton*>("Tool1007")->click();
  EXPECT_EQ(5, pGrid->Controller().LayoutCode());
  EXPECT_FALSE(pGrid->Cell(8)->isVisible());
  EXPECT_TRUE(pGrid->Cell(7)->isVisible());
  m_pWindow->MainView()->findChild<QPushButton*>("Tool1004")->click();
  EXPECT_TRUE(m_pWindow->MainView()->IsFullWidth());
  EXPECT_FALSE(m_pWindow->MainView()->Tree()->isVisible());
  EXPECT_EQ(m_pWindow->MainView()->width(), pGrid->width());

  m_pWindow->MainView()->findChild<QPushButton*>("Tool1001")->click();
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_VoiceStreamConnect").size()) << "talk-back starts";
  EXPECT_TRUE(m_pWindow->MainView()->findChild<QPushButton*>("Tool1001")->isChecked());

  m_pWindow->LogoutAndShowLogin();
  EXPECT_EQ(nullptr, m_pWindow->MainView());
  EXPECT_TRUE(m_pWindow->LoginForm()->isVisible());
  EXPECT_EQ("", m_pWindow->findChild<QLineEdit*>("User")->text());
  EXPECT_EQ(0u, NvrShell::DeviceManager::Instance().Count());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UserLogout").size());
  EXPECT_EQ(2u, m_fake.CallsOf("KestoCIU_RealStreamDisconnect").size()) << "the open cell stopped before logout";
}

TEST_F(CShellWidgetsTest, TheStatusBarShowsAlarmsAndALostLinkAndRestartsTheCellsWhenItIsBack) {
  MakeWindow();
  Type("User", "admin");
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CMainViewWidget& view = *m_pWindow->MainView();
  ASSERT_TRUE(view.Grid()->OpenChannel(0));
  m_fake.DeliverEvent(0, 1, 8, 3);  // video lost on channel 4, on the unit's thread
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  view.Blink();  // phase 0
  view.Blink();  // phase 1
  EXPECT_EQ("Device alarm: Video lost, Channel 4", view.AlarmLabel()->text().toStdString());

  m_fake.DeliverEvent(0, 2);
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  view.Blink();
  EXPECT_EQ("No heartbeat from the device", view.AlarmLabel()->text().toStdString());
  EXPECT_FALSE(NvrCommon::IsDeviceOnline());
  EXPECT_FALSE(view.PtzPanel()->isEnabled());

  m_fake.ClearCalls();
  m_fake.DeliverEvent(0, 4);
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  QCoreApplication::processEvents();  // the queued call from the unit's thread
  EXPECT_TRUE(NvrCommon::IsDeviceOnline());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size()) << "the open cell starts again";
  EXPECT_EQ("", view.AlarmLabel()->text().toStdString());

  view.findChild<QPushButton*>("LogoutLink")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(nullptr, m_pWindow->MainView()) << "the logout link shows the login form";
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UnSubscribeEvent").size());
}

// A logout asked for just before the reboot question opens reaches the window inside the
// question's loop. The question's parent, the status bar, and the view stay until that loop has
// returned: the question closes unanswered, no reboot goes out, and then the login form shows.
TEST_F(CShellWidgetsTest, ALogoutQueuedBeforeTheRebootQuestionWaitsUntilTheQuestionHasReturned) {
  NclTest::tagLoginBlocks blocks(8);
  blocks.pUsers->User[0].UserRight.RemoteRight[5] = 1;  // reboot
  blocks.Script(m_fake);
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  auto* pReboot = pView->findChild<QPushButton*>("RebootLink");
  ASSERT_NE(nullptr, pReboot);
  m_fake.ClearCalls();

  pView->findChild<QPushButton*>("LogoutLink")->click();  // the logout is queued
  // The user answers yes to a question still open once the queued work has run.
  int32_t nQuestionsAnswered = 0;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&nQuestionsAnswered] {
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (pBox == nullptr || pBox->button(QMessageBox::Yes) == nullptr) return;
    ++nQuestionsAnswered;
    pBox->button(QMessageBox::Yes)->click();
  });
  answer.start();
  pReboot->click();
  answer.stop();

  for (int i = 0; i < 600 && m_pWindow->MainView() != nullptr; ++i) QTest::qWait(100);
  EXPECT_EQ(nullptr, m_pWindow->MainView()) << "the logout ran after the question";
  EXPECT_TRUE(m_pWindow->LoginForm()->isVisible());
  EXPECT_EQ(0, nQuestionsAnswered) << "the logout closed the question";
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_DeviceControl").empty()) << "no reboot after the logout";
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UnSubscribeEvent").size());
}

// The store's monitor finds no room while a cell records: the control's own main view hears of it
// from the monitor's thread and its status bar shows the local alarm.
TEST_F(CShellWidgetsTest, AFullStoreWhileACellRecordsShowsTheLocalAlarm) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrStorage::LocalStorageSettings stBefore;
  store.GetSettings(stBefore);
  PlatformTest::CTempFolder folder;
  NvrStorage::LocalStorageSettings stSettings;
  stSettings.nRecTimeLen = 30;
  stSettings.vecDisks = {folder.Sub("gone")};  // its room cannot be asked: no disk has room
  ASSERT_TRUE(store.SetSettings(stSettings));
  ASSERT_TRUE(pView->Grid()->OpenChannel(0));
  NCL::Preview* pPreview = pView->Grid()->Controller().Cell(0).pPreview;
  ASSERT_NE(nullptr, pPreview);
  store.StartRecord(pPreview);
  store.CheckDisk();  // the monitor's tick, on this thread instead of waiting 10 s for it
  EXPECT_TRUE(store.IsStorageFull());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return pView->Status()->PendingAlarms() > 0; }, 60))
      << "the message reaches the view by a queued call";
  // The line blinks on and off, by the status bar's own timer too: a blink that shows it comes
  // within two, whichever phase the timer left.
  EXPECT_TRUE(StorageTest::WaitUntil(
      [&] {
        pView->Blink();
        return pView->AlarmLabel()->text() == QStringLiteral("Local alarm: not enough disk space");
      },
      60))
      << pView->AlarmLabel()->text().toStdString();
  store.StopRecord(pPreview);
  ASSERT_TRUE(store.SetSettings(stBefore));
}

// Recording and snapshots of a cell with nothing to store to: without a record disk they ask for the
// local settings and stop when the user cancels; on a disk without room they warn and go on.
TEST_F(CShellWidgetsTest, RecordingAndSnapshotsAskForADiskAndWarnWhenItIsFull) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  std::vector<std::pair<QString, QString>> vecShown;
  pView->SetMessageSink([&vecShown](const QString& strCaption, const QString& strText) {
    vecShown.emplace_back(strCaption, strText);
  });
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrStorage::LocalStorageSettings stBefore;
  store.GetSettings(stBefore);
  NvrStorage::LocalStorageSettings stNone;
  stNone.nRecTimeLen = 30;
  ASSERT_TRUE(store.SetSettings(stNone));
  ASSERT_TRUE(store.GetCurrentDisk().empty());
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  ASSERT_TRUE(grid.OpenChannel(0));
  m_fake.ClearCalls();

  // The local settings dialog comes up modally over the view; the user cancels it.
  int nAsked = 0;
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++nAsked;
      pDialog->reject();
    }
  });
  canceller.start(10);
  grid.Cell(0)->Button(1105)->click();
  EXPECT_EQ(1, nAsked);
  EXPECT_FALSE(grid.Controller().Cell(0).bRecording);
  EXPECT_FALSE(grid.Cell(0)->Button(1105)->isChecked()) << "the button does not show a recording";
  EXPECT_FALSE(store.HasRecorder(grid.Controller().Cell(0).pPreview));
  grid.Cell(0)->Button(1106)->click();
  EXPECT_EQ(2, nAsked);
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamSnapShot").empty());
  EXPECT_TRUE(vecShown.empty());

  // A disk that was chosen and is gone now: no room. Each action warns once and goes on.
  PlatformTest::CTempFolder folder;
  const std::string strRoot = folder.Sub("disk");
  ASSERT_EQ(0, mkdir(strRoot.c_str(), 0700));
  NvrStorage::LocalStorageSettings stDisk = stNone;
  stDisk.vecDisks = {strRoot};
  ASSERT_TRUE(store.SetSettings(stDisk));
  ASSERT_EQ(strRoot, store.GetCurrentDisk());
  ASSERT_EQ(0, rmdir(strRoot.c_str()));
  store.CheckDisk();
  ASSERT_FALSE(store.CanStore());
  grid.Cell(0)->Button(1105)->click();
  EXPECT_EQ(2, nAsked) << "a disk is chosen: nothing to ask";
  EXPECT_TRUE(grid.Controller().Cell(0).bRecording);
  grid.Cell(0)->Button(1106)->click();
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamSnapShot").size());
  canceller.stop();
  ASSERT_EQ(2u, vecShown.size());
  EXPECT_EQ(QStringLiteral("Warning"), vecShown[0].first);
  EXPECT_EQ(QStringLiteral("There is not enough disk space to record."), vecShown[0].second);
  EXPECT_EQ(QStringLiteral("Warning"), vecShown[1].first);
  EXPECT_EQ(QStringLiteral("There is not enough disk space for a snapshot."), vecShown[1].second);
  grid.Cell(0)->Button(1105)->click();
  EXPECT_FALSE(grid.Controller().Cell(0).bRecording);
  EXPECT_EQ(2u, vecShown.size()) << "stopping a recording warns of nothing";
  ASSERT_TRUE(store.SetSettings(stBefore));
}

// The link comes back but a cell's stream does not start: the cell says it is starting and tries
// again on its 10-s timer (driven here) until the stream runs.
TEST_F(CShellWidgetsTest, ACellThatDoesNotStartAfterAReconnectRetriesEveryTenSeconds) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  ASSERT_TRUE(grid.OpenChannel(0));
  QTimer* pRetry = grid.RetryTimer(0);
  ASSERT_NE(nullptr, pRetry);
  EXPECT_FALSE(pRetry->isActive());
  m_fake.DeliverEvent(0, 2);
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  pView->Blink();

  m_fake.QueueResult("KestoCIU_RealStreamConnect", 17);
  m_fake.ClearCalls();
  m_fake.DeliverEvent(0, 4);
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return NvrCommon::IsDeviceOnline(); }, 60));
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size());
  EXPECT_FALSE(grid.Controller().IsPreviewing(0));
  EXPECT_EQ("IDS_STARTINGPREVIEW", grid.Controller().Cell(0).strStatusKey);
  EXPECT_EQ(QStringLiteral("1 Starting..."), grid.Cell(0)->findChild<QLabel*>("Status")->text());
  EXPECT_TRUE(pRetry->isActive());
  EXPECT_EQ(10000, pRetry->interval());

  // Refused again: the timer stays for the next attempt.
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 17);
  QMetaObject::invokeMethod(pRetry, "timeout");
  EXPECT_EQ(2u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size());
  EXPECT_TRUE(pRetry->isActive());
  // Accepted: the cell previews and its timer stops.
  QMetaObject::invokeMethod(pRetry, "timeout");
  EXPECT_EQ(3u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size());
  EXPECT_TRUE(grid.Controller().IsPreviewing(0));
  EXPECT_EQ(QStringLiteral("1 Previewing"), grid.Cell(0)->findChild<QLabel*>("Status")->text());
  EXPECT_FALSE(pRetry->isActive());
}

// The PTZ panel of the main view, bound to the selected cell's channel: each lens row's left ("-")
// and right ("+") buttons, named so in words, send the command of their direction, and the
// sequence list runs and stops the chosen sequence.
TEST_F(CShellWidgetsTest, ThePtzPanelsLensButtonsAndSequencesSendTheirCommands) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrShell::CPtzPanelWidget& panel = *pView->PtzPanel();
  auto* pSequence = panel.findChild<QComboBox*>("PtzSequence");
  ASSERT_NE(nullptr, pSequence);
  EXPECT_FALSE(pSequence->isEnabled()) << "no channel bound yet";
  ASSERT_TRUE(pView->Grid()->OpenChannel(0));
  ASSERT_TRUE(panel.isEnabled());
  EXPECT_TRUE(pSequence->isEnabled());
  auto* pLayout = qobject_cast<QGridLayout*>(panel.layout());
  ASSERT_NE(nullptr, pLayout);
  // The row of the label with that text: its "-" on the left, its "+" on the right.
  const auto fnRow = [&](const QString& strLabel) -> QLayout* {
    for (int i = 0; i < pLayout->count(); ++i) {
      QLayout* pRow = pLayout->itemAt(i)->layout();
      for (int j = 0; pRow != nullptr && j < pRow->count(); ++j) {
        auto* pLabel = qobject_cast<QLabel*>(pRow->itemAt(j)->widget());
        if (pLabel != nullptr && pLabel->text() == strLabel) return pRow;
      }
    }
    return nullptr;
  };
  const struct {
    const char* pszLabel;
    int64_t nMinusCode;  // zoom out, focus near, iris closed
    int64_t nPlusCode;   // zoom in, focus far, iris open
    const char* pszMinus;
    const char* pszPlus;
  } aRows[] = {{"Zoom", 11, 12, "Zoom out", "Zoom in"},
               {"Focus", 14, 13, "Focus near", "Focus far"},
               {"Iris", 16, 15, "Close the iris", "Open the iris"}};
  for (const auto& stRow : aRows) {
    QLayout* pRow = fnRow(QString::fromUtf8(stRow.pszLabel));
    ASSERT_NE(nullptr, pRow) << stRow.pszLabel;
    ASSERT_EQ(3, pRow->count()) << stRow.pszLabel;
    for (const auto& [nItem, strSign, nCode] :
         {std::tuple{0, stRow.pszMinus, stRow.nMinusCode}, std::tuple{2, stRow.pszPlus, stRow.nPlusCode}}) {
      auto* pButton = qobject_cast<QAbstractButton*>(pRow->itemAt(nItem)->widget());
      ASSERT_NE(nullptr, pButton) << stRow.pszLabel << " " << strSign;
      EXPECT_EQ(QString::fromUtf8(strSign), pButton->toolTip()) << stRow.pszLabel;
      m_fake.ClearCalls();
      QTest::mousePress(pButton, Qt::LeftButton);
      QTest::mouseRelease(pButton, Qt::LeftButton);
      const auto vecCalls = m_fake.CallsOf("KestoCIU_PtzControl");
      ASSERT_EQ(2u, vecCalls.size()) << stRow.pszLabel << " " << strSign;
      EXPECT_EQ(nCode, vecCalls[0].vecArguments.at(2)) << stRow.pszLabel << " " << strSign;
      EXPECT_EQ(1, vecCalls[0].vecArguments.at(3)) << "press starts";
      EXPECT_EQ(nCode, vecCalls[1].vecArguments.at(2)) << stRow.pszLabel << " " << strSign;
      EXPECT_EQ(0, vecCalls[1].vecArguments.at(3)) << "release stops";
    }
  }

  std::vector<QString> vecShown;
  pView->SetMessageSink([&vecShown](const QString&, const QString& strText) { vecShown.push_back(strText); });
  pSequence->setCurrentIndex(2);
  const struct {
    const char* pszButton;
    int64_t nCode;  // 0: nothing sent, the set-up text shown
  } aSequence[] = {{"Ptz1228", 54}, {"Ptz1229", 55}, {"Ptz1227", 0}};
  for (const auto& stCase : aSequence) {
    auto* pButton = panel.findChild<QAbstractButton*>(stCase.pszButton);
    ASSERT_NE(nullptr, pButton) << stCase.pszButton;
    m_fake.ClearCalls();
    pButton->click();
    const auto vecCalls = m_fake.CallsOf("KestoCIU_PtzControl");
    if (stCase.nCode == 0) {
      EXPECT_TRUE(vecCalls.empty()) << stCase.pszButton;
      continue;
    }
    ASSERT_EQ(1u, vecCalls.size()) << stCase.pszButton;
    EXPECT_EQ(stCase.nCode, vecCalls[0].vecArguments.at(2));
    EXPECT_EQ(2, vecCalls[0].vecArguments.at(3)) << "the list index of the third sequence";
  }
  ASSERT_EQ(1u, vecShown.size());
  EXPECT_EQ(NvrShell::ShellText("IDS_TRADPTZ_SEQUENCE_PRO", "Sequences are set up on the device."), vecShown[0]);
  pView->Grid()->CellButton(0, 1107);
  EXPECT_FALSE(pSequence->isEnabled()) << "the closed cell unbinds the panel";
}

// A cell whose stream stops sending says so at the second silent tick of its frame watch (driven
// here) and shows no picture instead of the frozen one; blocks again bring the cell back.
TEST_F(CShellWidgetsTest, ACellWhoseBlocksStopSaysSoAndClearsItsPicture) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  ASSERT_TRUE(grid.OpenChannel(0));
  QTimer* pWatch = grid.FrameWatch();
  ASSERT_NE(nullptr, pWatch);
  EXPECT_TRUE(pWatch->isActive());
  const int32_t hStream = grid.Controller().Cell(0).pPreview->GetStreamHandle();
  auto* pStatus = grid.Cell(0)->findChild<QLabel*>("Status");
  ASSERT_NE(nullptr, pStatus);
  const auto fnTick = [&] { QMetaObject::invokeMethod(pWatch, "timeout"); };
  const auto fnBlock = [&] {
    m_fake.DeliverMediaFrame(hStream, std::vector<uint8_t>(64, 0), 1);
    ASSERT_TRUE(m_fake.WaitForDeliveries());
  };
  for (int i = 0; i < 3; ++i) {
    fnBlock();
    fnTick();
    EXPECT_EQ(QStringLiteral("1 Previewing"), pStatus->text()) << "blocks between the ticks, tick " << i;
  }
  // The last picture the player drew.
  static const uint8_t abyPixels[2 * 2 * 4] = {};
  const VideoSurfaceFrame stFrame{abyPixels, 2, 2, 8, [](void*) {}, nullptr};
  Platform::CVideoSurface& surface = *grid.Cell(0)->Player();
  ASSERT_EQ(1, VideoSurface_Present(surface.handle(), &stFrame));
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return surface.currentFrameSize() == QSize(2, 2); }, 60));

  fnTick();
  EXPECT_EQ(QStringLiteral("1 Previewing"), pStatus->text()) << "one silent tick is not enough";
  fnTick();
  EXPECT_EQ(QStringLiteral("1 No picture"), pStatus->text());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return surface.currentFrameSize() == QSize(0, 0); }, 60))
      << "the frozen picture goes";
  EXPECT_TRUE(grid.Controller().IsPreviewing(0)) << "the stream stays bound for when it comes back";
  // A picture the player decoded before the silence and hands over after it was noticed (a
  // loaded machine's decoder runs behind): the cell still says there is none, so it shows none.
  ASSERT_EQ(1, VideoSurface_Present(surface.handle(), &stFrame));
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return surface.currentFrameSize() == QSize(2, 2); }, 60));
  fnTick();
  EXPECT_EQ(QStringLiteral("1 No picture"), pStatus->text());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return surface.currentFrameSize() == QSize(0, 0); }, 60))
      << "a late picture of a silent stream goes too";
  fnBlock();
  fnTick();
  EXPECT_EQ(QStringLiteral("1 Previewing"), pStatus->text());
}

TEST_F(CShellWidgetsTest, ASnapshotShowsItsPreview) {
  MakeWindow();
  Type("User", "admin");
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  NvrShell::CLiveGridWidget* pGrid = m_pWindow->MainView()->Grid();
  StorageTest::CProcessRecordDisk disk;  // a snapshot asks for one first
  const std::string strFolder = ::testing::TempDir() + "nvrshell-widget-snap";
  pGrid->SetSnapshotPathMaker([&strFolder](int32_t) { return strFolder + "/name.bmp"; });
  ASSERT_TRUE(pGrid->OpenChannel(0));
  pGrid->Cell(0)->Button(1106)->click();
  ASSERT_NE(nullptr, m_pWindow->MainView()->SnapshotPreview());
  EXPECT_TRUE(m_pWindow->MainView()->SnapshotPreview()->isVisible());
  const auto vecCalls = m_fake.CallsOf("KestoCIU_StreamSnapShot");
  ASSERT_EQ(1u, vecCalls.size());
  EXPECT_EQ(strFolder + "/name.bmp", vecCalls[0].strText);
}

TEST_F(CShellWidgetsTest, TheTreeOpensAChannelOnlyWhenItsSourceIsConnected) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  std::vector<QString> vecShown;
  pView->SetMessageSink([&vecShown](const QString&, const QString& strText) { vecShown.push_back(strText); });
  const struct {
    const char* pszName;
    bool bFunctionBlock;
    int32_t nMode;
    uint32_t dwMask;
    int32_t nQueryResult;
    uint32_t dwStreamMode;
    uint32_t dwPrivateEnable;
    uint32_t dwState;
    bool bQueried;
    const char* pszMessage;  // null: the channel opens
  } aCases[] = {
      {"no function block: nothing", false, 0, 0, 0, 1, 1, 0, false, ""},
      {"plain input channel", true, 3, 0x2, 0, 0, 0, 0, false, nullptr},
      {"plain input mode, channel in the mask", true, 3, 0x1, 0, 1, 1, 0, true, nullptr},
      {"source connected", true, 0, 0, 0, 1, 1, 0, true, nullptr},
      {"user refused", true, 0, 0, 0, 1, 1, 21, true, "Channel 1: The source refused the user name"},
      {"password refused", true, 0, 0, 0, 1, 1, 22, true, "Channel 1: The source refused the password"},
      {"other state", true, 0, 0, 0, 1, 1, 7, true, "Channel 1: Connecting to the source failed"},
      {"no stream mode", true, 0, 0, 0, 0, 1, 0, true, "Channel 1: No source bound"},
      {"private server off", true, 0, 0, 0, 1, 0, 0, true, "Channel 1: No source bound"},
      {"query failed", true, 0, 0, 5, 1, 1, 0, true, "The operation failed."},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    DeviceCustomStruct stFunctions{};
    stFunctions.Valid = 1;
    stFunctions.VdResMode.Mode = stCase.nMode;
    stFunctions.VdResMode.ChannelMask = stCase.dwMask;
    if (stCase.bFunctionBlock) {
      m_fake.SetConfigBlock(133, 0xFFFFFFFF, stFunctions);
    } else {
      m_fake.QueueResult("KestoCIU_GetConfig", 20);
    }
    DecoderChannelInfo stInfo{};
    stInfo.m_dwGetStreamMode = stCase.dwStreamMode;
    stInfo.m_stPrivateServer.m_dwEnable = stCase.dwPrivateEnable;
    stInfo.m_dwConnectState = stCase.dwState;
    m_fake.SetDecoderChannelInfo(0, stInfo);
    if (stCase.nQueryResult != 0) m_fake.QueueResult("KestoCIU_DecoderGetChannelInformation", stCase.nQueryResult);
    m_fake.ClearCalls();
    vecShown.clear();

    pView->OpenChannelFromTree(0);
    EXPECT_EQ(stCase.bQueried ? 1u : 0u, m_fake.CallsOf("KestoCIU_DecoderGetChannelInformation").size());
    if (stCase.pszMessage == nullptr) {
      EXPECT_EQ(0, pView->Grid()->Controller().CellOfChannel(0));
      EXPECT_TRUE(vecShown.empty());
    } else {
      EXPECT_EQ(-1, pView->Grid()->Controller().CellOfChannel(0));
      EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamPlay").empty());
      if (*stCase.pszMessage == '\0') {
        EXPECT_TRUE(vecShown.empty());
      } else {
        ASSERT_EQ(1u, vecShown.size());
        EXPECT_EQ(stCase.pszMessage, vecShown[0].toStdString());
      }
    }
    pView->findChild<QPushButton*>("CloseAll")->click();
  }
}

TEST_F(CShellWidgetsTest, NameChangesOfThePagesReachTheTree) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  QTreeWidgetItem* pRoot = pView->Tree()->topLevelItem(0);
  ASSERT_EQ(8, pRoot->childCount());
  NCL::CConfigMirror& mirror = NCL::CConfigMirror::Instance();
  const auto fnWide = [](char16_t* pField, const std::u16string& strText) {
    std::copy(strText.begin(), strText.end(), pField);
    pField[strText.size()] = 0;
  };
  ASSERT_TRUE(NvrCommon::ActiveDeviceContext().bWideText) << "the login read the device information";
  fnWide(mirror.m_stPicture.stWorking.ChName_1[2].Name, u"Gate \u0416");
  std::strcpy(mirror.m_stPicture.stWorking.ChName[2].Name, "narrow");
  pView->OnChannelNameChanged(2);
  EXPECT_EQ("Gate \u0416", pRoot->child(2)->text(0).toStdString()) << "16-bit names after the login";
  EXPECT_EQ("Gate \u0416", NvrShell::DeviceManager::Instance().GetDevice(1)->GetChannel(2)->GetName());

  NvrCommon::ActiveDeviceContext().bWideText = false;
  pView->OnChannelNameChanged(2);
  EXPECT_EQ("narrow", pRoot->child(2)->text(0).toStdString());
  mirror.m_stPicture.stWorking.ChName[2].Name[0] = 0;
  pView->OnChannelNameChanged(2);
  EXPECT_EQ("Channel 3", pRoot->child(2)->text(0).toStdString()) << "an empty name shows the number";
  std::strcpy(mirror.m_stPicture.stWorking.ChName[7].Name, "last");
  pView->OnChannelNameChanged(7);
  EXPECT_EQ("last", pRoot->child(7)->text(0).toStdString());
  QStringList listBefore;
  for (int i = 0; i < pRoot->childCount(); ++i) listBefore << pRoot->child(i)->text(0);
  std::strcpy(mirror.m_stPicture.stWorking.ChName[0].Name, "outside");
  for (const int32_t nIndex : {8, -1, 16}) pView->OnChannelNameChanged(nIndex);
  QStringList listAfter;
  for (int i = 0; i < pRoot->childCount(); ++i) listAfter << pRoot->child(i)->text(0);
  EXPECT_EQ(listBefore, listAfter) << "an index outside the tree changes nothing";

  std::strcpy(mirror.m_stDeviceSettings.stWorking.DvrAlias.Name, "Hall NVR");
  pView->OnDeviceNameChanged();
  EXPECT_EQ("Hall NVR", pRoot->text(0).toStdString());
  mirror.m_stDeviceSettings.stWorking.DvrAlias.Name[0] = 0;
  pView->OnDeviceNameChanged();
  EXPECT_EQ("192.168.1.10", pRoot->text(0).toStdString()) << "no name: the address";
  NvrCommon::ActiveDeviceContext().bWideText = true;
  fnWide(mirror.m_stDeviceSettings.stWorking.DvrAlias_1.Name, u"\u5927\u5385");
  pView->OnDeviceNameChanged();
  EXPECT_EQ("\u5927\u5385", pRoot->text(0).toStdString());
}

// The gets of every settings block since the last ClearCalls.
std::vector<int64_t> GetCommands(const NCL::CFakeCiu& fake) {
  std::vector<int64_t> vecCommands;
  for (const NCL::tagCiuCall& call : fake.CallsOf("KestoCIU_GetConfig")) vecCommands.push_back(call.vecArguments.at(1));
  return vecCommands;
}

TEST_F(CShellWidgetsTest, TheDeviceParametersButtonOpensTheConfigurationDialogAndLogoutWipesItsCopies) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  std::vector<QString> vecShown;
  pView->SetMessageSink([&](const QString&, const QString& strText) { vecShown.push_back(strText); });
  auto* pButton = pView->findChild<QPushButton*>("Tool1000");
  ASSERT_NE(nullptr, pButton);
  NvrConfigTest::tagDeviceBlocks stBlocks(8);
  stBlocks.stUsers.User[1].UserRight.RemoteRight[0] = 1;  // the load reads the user's rights again
  stBlocks.ScriptInto(m_fake);

  // Without right 0 the button only says so.
  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.RemoteRight[0] = 0;
  m_fake.ClearCalls();
  pButton->click();
  EXPECT_EQ(nullptr, pView->ConfigurationDialog());
  ASSERT_EQ(1u, vecShown.size());
  EXPECT_TRUE(GetCommands(m_fake).empty());

  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.RemoteRight[0] = 1;
  pButton->click();
  QPointer<NvrConfig::CConfigFrame> pFrame = pView->ConfigurationDialog();
  ASSERT_NE(nullptr, pFrame);
  EXPECT_TRUE(pFrame->isVisible());
  EXPECT_FALSE(pFrame->isModal());
  EXPECT_EQ(pFrame->Device(), NvrShell::DeviceManager::Instance().GetDevice(1)) << "the camera page plays its pictures";
  const std::vector<int64_t> vecGets = GetCommands(m_fake);
  ASSERT_GE(vecGets.size(), 17u);
  EXPECT_EQ(125, vecGets.front()) << "the frame read the device's blocks";
  EXPECT_TRUE(NvrConfig::CConfigStore::Instance().m_bLoaded);
  EXPECT_EQ(1u, vecShown.size()) << "no box beyond the missing right: " << vecShown.back().toStdString();

  // A second click keeps the dialog, shows its first page and reads the blocks again.
  pFrame->SelectNavButton(3);
  m_fake.ClearCalls();
  pButton->click();
  EXPECT_EQ(pFrame, pView->ConfigurationDialog());
  EXPECT_TRUE(pFrame->Button(0)->isChecked());
  EXPECT_EQ(vecGets, GetCommands(m_fake));

  // Closing deletes it; the next click makes a new one.
  pFrame->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(nullptr, pFrame);
  EXPECT_EQ(nullptr, pView->ConfigurationDialog());
  pButton->click();
  pFrame = pView->ConfigurationDialog();
  ASSERT_NE(nullptr, pFrame);

  // The logout closes the dialog and wipes every copy it read.
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  std::strcpy(store.Network().stWorking.PPPoECfg.PPPoEPassword, "secret");
  store.m_stCompress.stWorking.CompressChannel[0].Valid = 1;
  m_pWindow->findChild<QPushButton*>("LogoutLink")->click();
  QApplication::processEvents();
  EXPECT_EQ(nullptr, m_pWindow->MainView());
  EXPECT_EQ(nullptr, pFrame);
  EXPECT_EQ('\0', store.Network().stWorking.PPPoECfg.PPPoEPassword[0]);
  EXPECT_EQ(0u, store.m_stCompress.stWorking.CompressChannel[0].Valid);
  EXPECT_FALSE(store.m_bLoaded);
}

// The device parameters button shows the configuration dialog centred over the main view's
// window, each time it is pressed (after the user moved the dialog, and after the window changed
// size), and puts it on the tool bar's Tab hook, as the files button does with its window; Tab
// and Shift+Tab move the focus through the dialog's controls, the navigation buttons and the page
// shown, and never out of the dialog.
TEST_F(CShellWidgetsTest, TheConfigurationDialogShowsCentredOverTheViewAndTabStaysInside) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrConfigTest::tagDeviceBlocks stBlocks(8);
  stBlocks.stUsers.User[1].UserRight.RemoteRight[0] = 1;
  stBlocks.ScriptInto(m_fake);
  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.RemoteRight[0] = 1;
  QWidget* pWindow = pView->window();
  const struct {
    const char* pszButton;
    std::function<QDialog*()> fnWindow;
  } aWindows[] = {
      {"Tool1000", [&]() -> QDialog* { return pView->ConfigurationDialog(); }},
      {"Tool1002", [&] { return pView->FileManagement(); }},
  };
  const struct {
    const char* pszStep;
    std::function<void(QDialog*)> fnBefore;
  } aSteps[] = {
      {"first press", [](QDialog*) {}},
      {"moved by the user", [](QDialog* pDialog) { pDialog->move(0, 0); }},
      {"the window grew", [&](QDialog*) { pWindow->resize(pWindow->width() + 100, pWindow->height() + 80); }},
      {"closed and opened again",
       [](QDialog* pDialog) {
         pDialog->close();
         QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
       }},
  };
  for (const auto& window : aWindows) {
    auto* pButton = pView->findChild<QPushButton*>(window.pszButton);
    ASSERT_NE(nullptr, pButton) << window.pszButton;
    for (const auto& step : aSteps) {
      SCOPED_TRACE(std::string(window.pszButton) + ", " + step.pszStep);
      if (QDialog* pOpen = window.fnWindow()) step.fnBefore(pOpen);
      pButton->click();
      QDialog* pDialog = window.fnWindow();
      ASSERT_NE(nullptr, pDialog);
      ASSERT_TRUE(pDialog->isVisible());
      EXPECT_EQ(pDialog->geometry().center(), pWindow->geometry().center());
      EXPECT_TRUE(pView->TabHook()->IsWatched(pDialog));
    }
  }

  NvrConfig::CConfigFrame* pFrame = pView->ConfigurationDialog();
  pFrame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame, 60000));
  pFrame->Button(0)->setFocus();
  ASSERT_EQ(pFrame->Button(0), QApplication::focusWidget());
  QWidget* pPage = pFrame->CurrentPage();
  ASSERT_NE(nullptr, pPage);
  std::vector<QWidget*> vecVisited{QApplication::focusWidget()};
  bool bReachedPage = false;
  for (int n = 0; n < 40; ++n) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* pFocus = QApplication::focusWidget();
    ASSERT_NE(nullptr, pFocus);
    ASSERT_TRUE(pFrame->isAncestorOf(pFocus)) << "Tab left the dialog after " << n + 1;
    bReachedPage = bReachedPage || pPage->isAncestorOf(pFocus);
    vecVisited.push_back(pFocus);
  }
  EXPECT_EQ(pFrame->Button(1), vecVisited[1]) << "the next navigation button";
  EXPECT_TRUE(bReachedPage) << "the page's controls are on the way";
  // Shift+Tab walks the same way back.
  for (std::size_t n = vecVisited.size() - 1; n > 0; --n) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(vecVisited[n - 1], QApplication::focusWidget()) << n;
  }
}

TEST_F(CShellWidgetsTest, TheModalConfigurationDialogReadsTheDeviceAndReturnsWhenClosed) {
  ASSERT_NE(nullptr, LogInAsAdmin());
  NCL::DVSADevice* pDevice = NvrShell::DeviceManager::Instance().GetDevice(1);
  ASSERT_NE(nullptr, pDevice);
  NvrConfigTest::tagDeviceBlocks(8).ScriptInto(m_fake);
  m_fake.ClearCalls();
  bool bWasModal = false;
  const NCL::Device* pFrameDevice = nullptr;
  // The dialog (or any box it shows) is closed from inside its own loop, once it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      bWasModal = bWasModal || pDialog->objectName() == "DeviceConfigDialog";
      if (auto* pFrame = qobject_cast<NvrConfig::CConfigFrame*>(pDialog)) pFrameDevice = pFrame->Device();
      pDialog->reject();
    }
  });
  closer.start(10);
  NvrShell::RunConfigurationDialog(*pDevice, m_pWindow.get());
  EXPECT_TRUE(bWasModal);
  EXPECT_EQ(pFrameDevice, pDevice);
  ASSERT_GE(GetCommands(m_fake).size(), 17u);
  EXPECT_EQ(125, GetCommands(m_fake).front());
  NvrShell::ForgetConfiguration();
  EXPECT_FALSE(NvrConfig::CConfigStore::Instance().m_bLoaded);
}

// The tool bar's buttons show the pictures of the strips drawn beside the control module: each
// button its place of the tool table and its group of pictures, normal at rest, mouse over,
// pressed and disabled; the talk button its other pictures while a talk runs. The channel tree
// shows the tree pictures: the device, and a channel before and after it is shown in the grid.
// Each wide button of the tool bar draws its text on one line after its picture, from the
// picture's width + 8 to its right edge: in every language the control ships, the whole text fits
// there in the button's font.
TEST_F(CShellWidgetsTest, EachToolButtonsTextFitsBesideItsPictureInEveryLanguage) {
  const std::string strModule = TARSEL_PATH;
  for (const char* pszFolder : {"Config_EN", "Config_RU", "Config", "Config_TC"}) {
    SCOPED_TRACE(pszFolder);
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/" + pszFolder +
                                                  "/ChinesePRC.xml"));
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(pszFolder));
    NvrShell::CMainViewWidget* pView = LogInAsAdmin();
    ASSERT_NE(nullptr, pView);
    for (const int32_t nId : {1000, 1001, 1002, 3000, 1010}) {
      const QPushButton* pButton = pView->ToolBar()->Button(nId);
      ASSERT_NE(nullptr, pButton) << nId;
      EXPECT_EQ(105, pButton->width()) << nId;
      EXPECT_FALSE(pButton->text().isEmpty()) << nId;
      const int nRoom = pButton->width() - (NvrShell::kToolPictureWidth + 8);
      EXPECT_LE(QFontMetrics(pButton->font()).horizontalAdvance(pButton->text()), nRoom)
          << nId << " \"" << pButton->text().toStdString() << "\"";
    }
  }
  // The English file again, as the other cases have it.
  NvrCommon::LanguageDoc::Unload();
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/Config_EN/ChinesePRC.xml"));
}

// The PTZ panel of the real main view draws its buttons from the strips beside the control module,
// each in its four looks (normal, pushed, mouse over, disabled), names its action in words in its
// tooltip and carries no symbol text; the speed bars show the speed and the pattern's pencil the
// recording.
TEST_F(CShellWidgetsTest, ThePtzPanelsButtonsShowTheirPicturesFromTheSkin) {
  const CModulePictures pictures;
  const std::string& strFolder = pictures.strFolder;
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  QWidget& panel = *pView->PtzPanel();

  // A strip's file as shipped, and whether a button draws picture n of it: every pixel of the
  // picture but its mask colour is on the button, centred as drawn.
  struct tagStrip {
    const char* pszFile;
    int nWidth, nHeight;
    bool bMasked;
    QColor mask;
  };
  const tagStrip kSides{"BMP/ptz_pad_sides.bmp", 37, 71, true, QColor(0, 0, 0)};
  const tagStrip kEnds{"BMP/ptz_pad_ends.bmp", 70, 29, true, QColor(0, 0, 0)};
  const tagStrip kCentre{"BMP/ptz_pad_centre.bmp", 34, 34, true, QColor(0, 0, 0)};
  const tagStrip kSpeedIcon{"BMP/ptz_speed_icon.bmp", 22, 22, true, QColor(0, 0, 0)};
  const tagStrip kBar{"BMP/ptz_speed_bar.bmp", 10, 5, false, QColor()};
  const tagStrip kLens{"BMP/ptz_lens.bmp", 28, 27, true, QColor(212, 234, 244)};
  const tagStrip kSmall{"BMP/ptz_small.bmp", 20, 20, false, QColor()};
  const auto fnPicture = [&strFolder](const tagStrip& strip, int n) {
    const QImage file = QImage(QString::fromStdString(strFolder + strip.pszFile)).convertToFormat(QImage::Format_RGB32);
    return file.copy(n * strip.nWidth, 0, strip.nWidth, strip.nHeight);
  };
  const auto fnDraws = [&](QAbstractButton* pButton, const tagStrip& strip, int n) {
    const QImage picture = fnPicture(strip, n);
    const QImage shot = pButton->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int x0 = (shot.width() - picture.width()) / 2, y0 = (shot.height() - picture.height()) / 2;
    if (picture.isNull() || x0 < 0 || y0 < 0) return false;
    int nDrawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor colour = picture.pixelColor(x, y);
        if (strip.bMasked && colour == strip.mask) continue;
        if (shot.pixelColor(x0 + x, y0 + y) != colour) return false;
        ++nDrawn;
      }
    }
    return nDrawn > 0;
  };
  const struct {
    int32_t nId;
    const tagStrip* pStrip;
    int nFirst;  // the group's normal picture; pushed, mouse over and disabled follow
    const char* pszTip;
    bool bAction;  // acts on press and release
  } aButtons[] = {{1200, &kSides, 0, "IDS_PTZ_LEFT", true},          {1201, &kEnds, 0, "IDS_PTZ_UP", true},
                  {1202, &kSides, 4, "IDS_PTZ_RIGHT", true},         {1203, &kEnds, 4, "IDS_PTZ_DOWN", true},
                  {1204, &kCentre, 0, "IDS_PTZ_AUTO", true},         {1205, &kSpeedIcon, 0, "IDS_PTZ_SPEED", false},
                  {1216, &kLens, 4, "IDS_PTZ_ZOOMOUT", true},        {1217, &kLens, 0, "IDS_PTZ_ZOOMIN", true},
                  {1218, &kLens, 16, "IDS_PTZ_FOCUSNEAR", true},     {1219, &kLens, 20, "IDS_PTZ_FOCUSFAR", true},
                  {1220, &kLens, 8, "IDS_PTZ_IRISCLOSE", true},      {1221, &kLens, 12, "IDS_PTZ_IRISOPEN", true},
                  {1222, &kSmall, 4, "IDS_PTZ_ON", false},           {1223, &kSmall, 0, "IDS_PTZ_OFF", false},
                  {1224, &kSmall, 8, "IDS_PTZ_SET", false},          {1225, &kSmall, 12, "IDS_PTZ_GOTO", false},
                  {1227, &kSmall, 8, "IDS_PTZ_SETUP", false},        {1228, &kSmall, 12, "IDS_PTZ_RUN", false},
                  {1229, &kSmall, 16, "IDS_PTZ_STOP", false},        {1230, &kSmall, 8, "IDS_PTZ_RECORD", false},
                  {1231, &kSmall, 12, "IDS_PTZ_RUN", false},         {1232, &kSmall, 16, "IDS_PTZ_STOP", false}};
  const auto fnButton = [&panel](int32_t nId) { return panel.findChild<QAbstractButton*>(QString("Ptz%1").arg(nId)); };
  ASSERT_FALSE(panel.isEnabled()) << "no channel bound yet";
  for (const auto& stCase : aButtons) {
    QAbstractButton* pButton = fnButton(stCase.nId);
    ASSERT_NE(nullptr, pButton) << stCase.nId;
    EXPECT_TRUE(fnDraws(pButton, *stCase.pStrip, stCase.nFirst + 3)) << stCase.nId << " disabled";
  }
  ASSERT_TRUE(pView->Grid()->OpenChannel(0));
  ASSERT_TRUE(panel.isEnabled());
  for (const auto& stCase : aButtons) {
    SCOPED_TRACE(stCase.nId);
    QAbstractButton* pButton = fnButton(stCase.nId);
    EXPECT_TRUE(pButton->text().isEmpty()) << "a picture, not a symbol: \"" << pButton->text().toStdString() << "\"";
    EXPECT_EQ(Qt::NoFocus, pButton->focusPolicy()) << "the lists and the preset field are the tab stops";
    const QString strTip = NvrShell::LanguageText(stCase.pszTip);
    ASSERT_FALSE(strTip.isEmpty()) << stCase.pszTip;
    EXPECT_TRUE(pButton->toolTip().startsWith(strTip)) << pButton->toolTip().toStdString();
    EXPECT_TRUE(fnDraws(pButton, *stCase.pStrip, stCase.nFirst)) << "at rest";
    EXPECT_NE(fnPicture(*stCase.pStrip, stCase.nFirst), fnPicture(*stCase.pStrip, stCase.nFirst + 3));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(pButton, &enter);
    EXPECT_TRUE(fnDraws(pButton, *stCase.pStrip, stCase.nFirst + 2)) << "mouse over";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pButton, &leave);
    if (!stCase.bAction) continue;
    QTest::mousePress(pButton, Qt::LeftButton);
    EXPECT_TRUE(fnDraws(pButton, *stCase.pStrip, stCase.nFirst + 1)) << "pushed";
    QTest::mouseRelease(pButton, Qt::LeftButton);
    if (stCase.nId == 1204) {
      EXPECT_TRUE(fnDraws(pButton, *stCase.pStrip, 1)) << "the latched centre stays pushed";
      QTest::mouseClick(pButton, Qt::LeftButton);
      EXPECT_FALSE(fnDraws(pButton, *stCase.pStrip, 1)) << "and comes up at the next press";
    }
  }
  // Each lens button its own picture.
  for (int i = 0; i < 24; i += 4) {
    for (int j = i + 4; j < 24; j += 4) EXPECT_NE(fnPicture(kLens, i), fnPicture(kLens, j)) << i << " " << j;
  }

  // The speed bars: green up to the speed (5 at start), dark blue above; the running figure
  // stops them all, the top bar fills them.
  const auto fnBars = [&](int nGreen) {
    for (int i = 0; i < 10; ++i) {
      if (!fnDraws(fnButton(1206 + i), kBar, i < nGreen ? 1 : 0)) return false;
    }
    return true;
  };
  EXPECT_TRUE(fnBars(5));
  fnButton(1215)->click();
  EXPECT_TRUE(fnBars(10));
  fnButton(1205)->click();
  EXPECT_TRUE(fnBars(0));
  fnButton(1208)->click();
  EXPECT_TRUE(fnBars(3));
  m_fake.ClearCalls();
  QTest::mouseClick(fnButton(1200), Qt::LeftButton);
  const auto vecCalls = m_fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(2u, vecCalls.size());
  EXPECT_EQ(3, vecCalls[0].vecArguments.at(4)) << "the speed the bars show";

  // Recording a pattern: the pencil highlighted (its mouse-over picture at rest) until it ends.
  QAbstractButton* pRecord = fnButton(1230);
  pRecord->click();
  ASSERT_FALSE(panel.findChild<QComboBox*>("PtzPattern")->isEnabled()) << "recording";
  EXPECT_TRUE(fnDraws(pRecord, kSmall, 10));
  EXPECT_EQ(NvrShell::LanguageText("IDS_PTZ_RECORDEND"), pRecord->toolTip());
  pRecord->click();
  ASSERT_TRUE(panel.findChild<QComboBox*>("PtzPattern")->isEnabled());
  EXPECT_TRUE(fnDraws(pRecord, kSmall, 8));
  if (const char* pszFolder = std::getenv("NVR_SCREENSHOT_DIR")) {
    pView->window()->resize(1366, 768);
    QApplication::processEvents();
    pView->window()->grab().save(QString::fromUtf8(pszFolder) + "/nvr-ptz-panel.png");
  }
}

TEST_F(CShellWidgetsTest, TheToolBarAndTheTreeShowTheirPictures) {
  const CModulePictures pictures;
  const std::string& strFolder = pictures.strFolder;
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrShell::CNCToolBar* pToolBar = pView->ToolBar();
  ASSERT_NE(nullptr, pToolBar);
  const QImage toolStrip(QString::fromStdString(strFolder + NvrShell::kToolStripFile));
  const QImage fileStrip(QString::fromStdString(strFolder + NvrShell::kFileManagementStripFile));
  ASSERT_EQ(toolStrip.size(), QSize(1408, 30)) << NvrShell::kToolStripFile;
  ASSERT_EQ(fileStrip.size(), QSize(128, 30)) << NvrShell::kFileManagementStripFile;
  const auto rgb = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
  // A shown picture is the file's with its white cut out: transparent there, the file's colour
  // everywhere else.
  const auto masked = [](const QImage& shown, const QImage& file) {
    const QImage image = shown.convertToFormat(QImage::Format_ARGB32);
    if (image.size() != file.size()) return false;
    for (int y = 0; y < file.height(); ++y) {
      for (int x = 0; x < file.width(); ++x) {
        const QColor colour = file.pixelColor(x, y);
        const QColor painted = image.pixelColor(x, y);
        if (colour == QColor(Qt::white) ? painted.alpha() != 0 : painted != colour) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(masked(pToolBar->ToolStrip().toImage(), rgb(toolStrip)));
  EXPECT_TRUE(masked(pToolBar->FileManagementStrip().toImage(), rgb(fileStrip)));

  const struct {
    int32_t nId, x, nWidth;
    bool bFileStrip;
    int32_t anImages[4];  // normal, pressed, hover, disabled
  } aCases[] = {{1000, 0, 105, false, {1, 0, 2, 3}},      {1001, 105, 105, false, {5, 4, 6, 7}},
                {1002, 210, 105, true, {1, 0, 2, 3}},     {3000, 315, 105, false, {9, 8, 10, 11}},
                {1010, 420, 105, false, {41, 40, 42, 43}}, {1004, 525, 40, false, {17, 16, 18, 19}},
                {1005, 565, 40, false, {21, 20, 22, 23}}, {1006, 605, 40, false, {25, 24, 26, 27}},
                {1007, 645, 40, false, {29, 28, 30, 31}}, {1008, 685, 40, false, {33, 32, 34, 35}},
                {1009, 725, 40, false, {37, 36, 38, 39}}};
  const QSize picture(NvrShell::kToolPictureWidth, NvrShell::kToolPictureHeight);
  const auto shown = [&picture](QPushButton* pButton, QIcon::Mode eMode = QIcon::Normal) {
    return pButton->icon().pixmap(picture, eMode).toImage();
  };
  std::vector<QImage> vecAtRest;
  for (const auto& stCase : aCases) {
    QPushButton* pButton = pToolBar->Button(stCase.nId);
    ASSERT_NE(nullptr, pButton) << stCase.nId;
    EXPECT_EQ(pButton, pView->findChild<QPushButton*>(QString("Tool%1").arg(stCase.nId)));
    EXPECT_EQ(pButton->geometry(), QRect(stCase.x, 0, stCase.nWidth, 34)) << stCase.nId;
    ASSERT_FALSE(pButton->icon().isNull()) << stCase.nId;
    const QImage& strip = stCase.bFileStrip ? fileStrip : toolStrip;
    const auto fromFile = [&](int32_t nLook) {
      return rgb(strip.copy(stCase.anImages[nLook] * picture.width(), 0, picture.width(), picture.height()));
    };
    for (int32_t nLook = 0; nLook < 4; ++nLook) {
      EXPECT_TRUE(masked(pToolBar->Picture(stCase.nId, nLook).toImage(), fromFile(nLook))) << stCase.nId << " look " << nLook;
    }
    EXPECT_EQ(shown(pButton), pToolBar->Picture(stCase.nId, 0).toImage()) << stCase.nId << " at rest";
    EXPECT_EQ(shown(pButton, QIcon::Disabled), pToolBar->Picture(stCase.nId, 3).toImage()) << stCase.nId << " disabled";
    EXPECT_NE(fromFile(0), fromFile(3)) << stCase.nId;
    for (const QImage& other : vecAtRest) EXPECT_NE(fromFile(0), other) << stCase.nId << ": each button its own picture";
    vecAtRest.push_back(fromFile(0));
    // The mouse over it, a press, the release and the mouse leaving.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(pButton, &enter);
    EXPECT_EQ(shown(pButton), pToolBar->Picture(stCase.nId, 2).toImage()) << stCase.nId << " mouse over";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pButton, &leave);
    EXPECT_EQ(shown(pButton), pToolBar->Picture(stCase.nId, 0).toImage()) << stCase.nId;
  }
  QPushButton* pConfig = pToolBar->Button(1000);
  emit pConfig->pressed();
  EXPECT_EQ(shown(pConfig), pToolBar->Picture(1000, 1).toImage()) << "pressed";
  emit pConfig->released();
  EXPECT_EQ(shown(pConfig), pToolBar->Picture(1000, 0).toImage());

  // Talking: at rest the pressed picture of the idle button, and back when the talk stops.
  QPushButton* pTalk = pToolBar->Button(1001);
  pTalk->click();
  ASSERT_TRUE(pTalk->isChecked());
  EXPECT_TRUE(masked(shown(pTalk), rgb(toolStrip.copy(4 * picture.width(), 0, picture.width(), picture.height()))));
  pTalk->click();
  ASSERT_FALSE(pTalk->isChecked());
  EXPECT_TRUE(masked(shown(pTalk), rgb(toolStrip.copy(5 * picture.width(), 0, picture.width(), picture.height()))));

  // The tree: its pictures from the tree file.
  const QImage tree(QString::fromStdString(strFolder + NvrShell::kChannelTreeFile));
  ASSERT_EQ(tree.size(), QSize(52, 15)) << NvrShell::kChannelTreeFile;
  const QSize treePicture(NvrShell::kTreePictureWidth, NvrShell::kTreePictureHeight);
  const auto treeFile = [&](int32_t n) { return rgb(tree.copy(n * treePicture.width(), 0, treePicture.width(), treePicture.height())); };
  const auto treeShown = [&treePicture, &rgb](QTreeWidgetItem* pItem) { return rgb(pItem->icon(0).pixmap(treePicture).toImage()); };
  QTreeWidgetItem* pRoot = pView->Tree()->topLevelItem(0);
  ASSERT_NE(nullptr, pRoot);
  EXPECT_EQ(treeShown(pRoot), treeFile(0));
  EXPECT_EQ(treeShown(pRoot->child(2)), treeFile(1)) << "not shown";
  // Open all shows channels 1 and 3 (the user may not see channel 2).
  pView->findChild<QPushButton*>("OpenAll")->click();
  ASSERT_TRUE(pRoot->child(2)->data(0, Qt::UserRole).toBool());
  EXPECT_EQ(treeShown(pRoot->child(2)), treeFile(2)) << "shown in the grid";
  ASSERT_FALSE(pRoot->child(1)->data(0, Qt::UserRole).toBool());
  EXPECT_EQ(treeShown(pRoot->child(1)), treeFile(1)) << "still not shown";
  EXPECT_NE(treeFile(1), treeFile(2));
  if (const char* pszFolder = std::getenv("NVR_SCREENSHOT_DIR")) {
    pView->window()->resize(1366, 700);
    QApplication::processEvents();
    pView->window()->grab().save(QString::fromUtf8(pszFolder) + "/nvr-main-view-toolbar.png");
  }
}

// The four dialog buttons of the tool bar are shown; local storage runs its settings dialog
// modally over the main view and returns when it is closed.
TEST_F(CShellWidgetsTest, TheLocalStorageButtonRunsTheModalSettingsDialog) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  for (const char* pszButton : {"Tool1000", "Tool1002", "Tool3000", "Tool1010"}) {
    auto* pButton = pView->findChild<QPushButton*>(pszButton);
    ASSERT_NE(nullptr, pButton) << pszButton;
    EXPECT_TRUE(pButton->isVisible()) << pszButton;
  }
  QString strModalClass;
  bool bOverTheView = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      strModalClass = QString::fromLatin1(pDialog->metaObject()->className());
      bOverTheView = pDialog->parentWidget() != nullptr && pDialog->parentWidget()->window() == pView->window();
      pDialog->close();
    }
  });
  closer.start(10);
  pView->findChild<QPushButton*>("Tool1010")->click();
  closer.stop();
  EXPECT_EQ(QStringLiteral("NvrLocalSettings::CLocalSettingsDialog"), strModalClass);
  EXPECT_TRUE(bOverTheView);
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

// A modal run (as the desktop program's entry makes it) leaves no mark on the tool bar's own
// dialog: opened after it, that one is modeless and still goes away when it is closed.
TEST_F(CShellWidgetsTest, TheToolBarsDialogAfterAModalRunIsModelessAndDeletedWhenClosed) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrConfigTest::tagDeviceBlocks stBlocks(8);
  stBlocks.stUsers.User[1].UserRight.RemoteRight[0] = 1;
  stBlocks.ScriptInto(m_fake);
  bool bWasModal = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      bWasModal = bWasModal || pDialog->objectName() == "DeviceConfigDialog";
      pDialog->close();  // the close box ends the modal run
    }
  });
  closer.start(10);
  NvrShell::RunConfigurationDialog(*NvrShell::DeviceManager::Instance().GetDevice(1), m_pWindow.get());
  closer.stop();
  ASSERT_TRUE(bWasModal);
  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.RemoteRight[0] = 1;
  pView->findChild<QPushButton*>("Tool1000")->click();
  QPointer<NvrConfig::CConfigFrame> pFrame = pView->ConfigurationDialog();
  ASSERT_NE(nullptr, pFrame);
  EXPECT_FALSE(pFrame->isModal());
  pFrame->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pFrame.isNull());
  EXPECT_EQ(nullptr, pView->ConfigurationDialog());
}

// A save in the tool bar's dialog posts 1156 and 1151 to the main view; once they are
// delivered, the tree shows the new device and channel names.
TEST_F(CShellWidgetsTest, ASaveInTheToolBarsDialogRenamesTheDeviceAndTheChannelInTheTree) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  std::vector<QString> vecShown;
  pView->SetMessageSink([&](const QString&, const QString& strText) { vecShown.push_back(strText); });
  NvrConfigTest::tagDeviceBlocks stBlocks(8);
  stBlocks.stUsers.User[1].UserRight.RemoteRight[0] = 1;
  stBlocks.ScriptInto(m_fake);
  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.RemoteRight[0] = 1;
  pView->findChild<QPushButton*>("Tool1000")->click();
  NvrConfig::CConfigFrame* pFrame = pView->ConfigurationDialog();
  ASSERT_NE(nullptr, pFrame);
  QTreeWidgetItem* pRoot = pView->Tree()->topLevelItem(0);
  ASSERT_NE(nullptr, pRoot);
  ASSERT_GT(pRoot->childCount(), 2);
  const QString strRootBefore = pRoot->text(0);
  const QString strChannelBefore = pRoot->child(2)->text(0);

  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  const auto fnWide = [](char16_t* pField, const std::u16string& strText) {
    std::copy(strText.begin(), strText.end(), pField);
    pField[strText.size()] = 0;
  };
  ASSERT_TRUE(NvrConfig::CConfigStore::WideNames()) << "the device tells 16-bit names";
  fnWide(store.DeviceSettings().stWorking.DvrAlias_1.Name, u"Hall");
  AliasName1Struct& stTitle = store.Picture().stWorking.ChName_1[2];
  fnWide(stTitle.Name, u"Gate");
  pFrame->Save();
  ASSERT_TRUE(vecShown.empty()) << vecShown.front().toStdString();
  EXPECT_EQ(strRootBefore, pRoot->text(0)) << "the messages are posted, not sent";
  EXPECT_EQ(strChannelBefore, pRoot->child(2)->text(0));
  QApplication::processEvents();
  EXPECT_EQ("Hall", pRoot->text(0).toStdString());
  EXPECT_EQ("Gate", pRoot->child(2)->text(0).toStdString());
  EXPECT_EQ("Gate", NvrShell::DeviceManager::Instance().GetDevice(1)->GetChannel(2)->GetName());
}

TEST_F(CShellWidgetsTest, ThePreviewDrawsBmpAndJpegFilesByTheirExactExtension) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  PlatformTest::CTempFolder folder;
  std::filesystem::create_directories(folder.Sub("channel01"));
  std::filesystem::create_directories(folder.Sub("channel02"));
  // A red BMP and a green JPEG; the same red picture under an upper-case extension.
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(Qt::red);
  QImage green(64, 48, QImage::Format_RGB32);
  green.fill(Qt::green);
  const QString strBmp = QString::fromStdString(folder.Sub("channel01/name.bmp"));
  const QString strUpper = QString::fromStdString(folder.Sub("channel01/upper.BMP"));
  const QString strJpeg = QString::fromStdString(folder.Sub("channel02/name.jpg"));
  ASSERT_TRUE(red.save(strBmp, "BMP"));
  ASSERT_TRUE(red.save(strUpper, "BMP"));
  ASSERT_TRUE(green.save(strJpeg, "JPG"));
  const auto fnCentre = [pView] {
    const QPixmap picture = pView->SnapshotPreview()->findChild<QLabel*>("Picture")->pixmap();
    return picture.isNull() ? QColor() : picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
  };
  const auto fnFolder = [pView] {
    return pView->SnapshotPreview()->findChild<QPushButton*>("FolderLink")->property("folder").toString().toStdString();
  };

  pView->ShowSnapshot(strBmp);
  ASSERT_NE(nullptr, pView->SnapshotPreview());
  EXPECT_EQ(QColor(Qt::red), fnCentre());
  EXPECT_EQ(folder.Sub("channel01"), fnFolder()) << "the link opens the picture's folder";

  pView->ShowSnapshot(strJpeg);
  const QColor colour = fnCentre();
  EXPECT_TRUE(colour.green() > 200 && colour.red() < 60) << colour.name().toStdString();
  EXPECT_EQ(folder.Sub("channel02"), fnFolder());

  pView->ShowSnapshot(QString::fromStdString(folder.Sub("missing.bmp")));
  EXPECT_TRUE(fnCentre().green() > 200) << "a missing file leaves the last picture";
  EXPECT_EQ(folder.Sub("channel02"), fnFolder());

  pView->ShowSnapshot(strUpper);
  EXPECT_FALSE(fnCentre().isValid()) << "an upper-case extension is not drawn";
  EXPECT_EQ(folder.Sub("channel01"), fnFolder()) << "its folder is still linked";

  pView->SnapshotPreview()->findChild<QPushButton*>("CloseButton")->click();
  EXPECT_FALSE(pView->SnapshotPreview()->isVisible()) << "closing only hides the preview";
  pView->ShowSnapshot(strBmp);
  EXPECT_TRUE(pView->SnapshotPreview()->isVisible());
  EXPECT_EQ(QColor(Qt::red), fnCentre());
}

// The tool bar opens the playback windows once each (a second click shows the same window), the
// remote playback only with right 6 on some channel, and the main view answers a local settings
// request (1157) with the modal settings dialog's result.
TEST_F(CShellWidgetsTest, TheToolBarOpensThePlaybackWindowsAndTheMainViewAnswersSettingsRequests) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  std::vector<QString> vecViewMessages;
  pView->SetMessageSink([&](const QString&, const QString& strText) { vecViewMessages.push_back(strText); });
  // A live cell with its sound on.
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  ASSERT_TRUE(grid.OpenChannel(0));
  const int32_t nCell = grid.Controller().CellOfChannel(0);
  ASSERT_GE(nCell, 0);
  grid.CellButton(nCell, 1104);
  ASSERT_TRUE(grid.Controller().Cell(nCell).bSound);
  ASSERT_FALSE(NvrCommon::IsPlaybackActive());
  // Opening a playback window (1154 through the main view to the grid) silences the cells and
  // marks playback active, so that a cell's sound button waits.
  m_fake.ClearCalls();
  auto* pFiles = pView->findChild<QPushButton*>("Tool1002");
  ASSERT_NE(nullptr, pFiles);
  pFiles->click();
  QDialog* pFileWindow = pView->FileManagement();
  ASSERT_NE(nullptr, pFileWindow);
  EXPECT_TRUE(pFileWindow->isVisible());
  EXPECT_TRUE(NvrCommon::IsPlaybackActive());
  EXPECT_FALSE(grid.Controller().Cell(nCell).bSound);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamStopSound").size());
  grid.CellButton(nCell, 1104);
  EXPECT_FALSE(grid.Controller().Cell(nCell).bSound) << "the sound button waits while playback runs";
  // Other values of wParam do nothing.
  NvrCommon::SetPlaybackActive(false);
  EXPECT_EQ(0, pView->OnPlaybackOpened(0, 0));
  EXPECT_FALSE(NvrCommon::IsPlaybackActive());
  // Closing the window ends the playback mark; the sound button works again.
  EXPECT_EQ(0, pView->OnPlaybackOpened(1, 0));
  ASSERT_TRUE(NvrCommon::IsPlaybackActive());
  {
    QPointer<QDialog> pClosing = pFileWindow;
    pFileWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(pClosing.isNull());
  }
  EXPECT_FALSE(NvrCommon::IsPlaybackActive());
  grid.CellButton(nCell, 1104);
  EXPECT_TRUE(grid.Controller().Cell(nCell).bSound);
  pFiles->click();
  pFileWindow = pView->FileManagement();
  ASSERT_NE(nullptr, pFileWindow);
  EXPECT_FALSE(grid.Controller().Cell(nCell).bSound);
  pFiles->click();
  EXPECT_EQ(pFileWindow, pView->FileManagement());

  auto* pRemote = pView->findChild<QPushButton*>("Tool3000");
  ASSERT_NE(nullptr, pRemote);
  pRemote->click();
  EXPECT_EQ(nullptr, pView->RemotePlayback());
  ASSERT_EQ(1u, vecViewMessages.size());
  EXPECT_EQ(NvrShell::LanguageText("IDS_NORIGHT"), vecViewMessages[0]);
  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.ChannelRight[6 - 2] = 0x2;
  pRemote->click();
  ASSERT_NE(nullptr, pView->RemotePlayback());
  EXPECT_TRUE(pView->RemotePlayback()->isVisible());

  // Both windows are watched by the tool bar's Tab hook. A Tab on a control of the remote window
  // goes to the window (1147) and moves its focus; deeper down it goes to the window's child,
  // which has no answer, so the key goes on as usual.
  NvrShell::CDialogTabHook& hook = *pView->TabHook();
  EXPECT_TRUE(hook.IsWatched(pView->FileManagement()));
  auto* pRemoteWindow = static_cast<NvrPlayback::CRemotePlaybackDialog*>(pView->RemotePlayback());
  EXPECT_TRUE(hook.IsWatched(pRemoteWindow));
  pRemoteWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pRemoteWindow, 60000));
  QPushButton* pPlay = pRemoteWindow->Button(318);
  pPlay->setFocus();
  ASSERT_EQ(pPlay, QApplication::focusWidget());
  const auto tab = [&](Qt::Key eKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent key(QEvent::KeyPress, eKey, modifiers);
    return hook.eventFilter(QApplication::focusWidget(), &key);
  };
  EXPECT_FALSE(tab(Qt::Key_A));
  EXPECT_EQ(pPlay, QApplication::focusWidget());
  EXPECT_TRUE(tab(Qt::Key_Tab));
  QWidget* pNext = QApplication::focusWidget();
  EXPECT_NE(pPlay, pNext);
  EXPECT_TRUE(pRemoteWindow->isAncestorOf(pNext));
  EXPECT_TRUE(tab(Qt::Key_Tab, Qt::ShiftModifier));
  EXPECT_EQ(pPlay, QApplication::focusWidget()) << "Shift+Tab goes back";
  QPushButton* pPanelButton = pRemoteWindow->Panel().findChild<QPushButton*>();
  ASSERT_NE(nullptr, pPanelButton);
  pPanelButton->setFocus();
  ASSERT_EQ(pPanelButton, QApplication::focusWidget());
  EXPECT_FALSE(tab(Qt::Key_Tab));
  EXPECT_EQ(pPanelButton, QApplication::focusWidget());
  // A window off the list is left alone.
  pPlay->setFocus();
  hook.RemoveHookWindow(pRemoteWindow);
  EXPECT_FALSE(hook.IsWatched(pRemoteWindow));
  EXPECT_FALSE(tab(Qt::Key_Tab));
  EXPECT_EQ(pPlay, QApplication::focusWidget());
  pRemote->click();
  EXPECT_TRUE(hook.IsWatched(pRemoteWindow)) << "shown again, watched again";
  // The file management window answers 1147 the same way (its own focus chain).
  QDialog* pFilesWindow = pView->FileManagement();
  QPushButton* pFirstButton = nullptr;
  for (QPushButton* pButton : pFilesWindow->findChildren<QPushButton*>()) {
    if (pButton->parentWidget() == pFilesWindow && pButton->isVisible() && pButton->isEnabled() &&
        (pButton->focusPolicy() & Qt::TabFocus) != 0) {
      pFirstButton = pButton;
      break;
    }
  }
  ASSERT_NE(nullptr, pFirstButton);
  pFirstButton->setFocus();
  ASSERT_EQ(pFirstButton, pFilesWindow->focusWidget());
  EXPECT_EQ(0, NvrShell::SendForwardMessage(pFilesWindow, Qt::Key_Return, 0));
  EXPECT_EQ(pFirstButton, pFilesWindow->focusWidget());
  EXPECT_EQ(1, NvrShell::SendForwardMessage(pFilesWindow, Qt::Key_Backtab, 0));
  EXPECT_NE(pFirstButton, pFilesWindow->focusWidget());
  EXPECT_TRUE(pFilesWindow->isAncestorOf(pFilesWindow->focusWidget()));
  EXPECT_EQ(0, NvrShell::SendForwardMessage(pView, Qt::Key_Tab, 0)) << "the main view has no answer";

  // 1157 through the main view: the modal settings dialog, cancelled.
  QString strModalClass;
  QTimer::singleShot(0, [&] {
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal == nullptr) return;
    strModalClass = QString::fromLatin1(pModal->metaObject()->className());
    static_cast<QDialog*>(pModal)->reject();
  });
  EXPECT_EQ(0, NvrShell::SendLocalSettingsRequest());
  EXPECT_EQ(QStringLiteral("NvrLocalSettings::CLocalSettingsDialog"), strModalClass);

  // The windows go with the view (logout), before the device.
  QPointer<QDialog> pKeptFile = pFileWindow;
  m_pWindow.reset();
  EXPECT_TRUE(pKeptFile.isNull());
}

// The tool bar's remote playback window takes its snapshots on the record disk of the store and
// shows them in the preview window (the live view's), with the link to the picture's folder.
TEST_F(CShellWidgetsTest, TheRemotePlaybackSnapshotGoesToTheRecordDiskAndShowsThePreview) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  NvrStorage::LocalStorageSettings stBefore;
  store.GetSettings(stBefore);
  PlatformTest::CTempFolder disk;
  NvrStorage::LocalStorageSettings stSettings;
  stSettings.nRecTimeLen = 30;
  stSettings.vecDisks = {disk.Path()};
  ASSERT_TRUE(store.SetSettings(stSettings));
  NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[0].UserRight.ChannelRight[6 - 2] = -1;
  pView->findChild<QPushButton*>("Tool3000")->click();
  auto* pRemote = static_cast<NvrPlayback::CRemotePlaybackDialog*>(pView->RemotePlayback());
  ASSERT_NE(nullptr, pRemote);

  const std::string strDay = QDate::currentDate().toString("yyyyMMdd").toStdString();
  HistoryQueryResult stSection{};
  stSection.m_dwRecordType = 1;
  std::memcpy(stSection.m_szStartTime, (strDay + "060000").c_str(), 14);
  std::memcpy(stSection.m_szStopTime, (strDay + "070000").c_str(), 14);
  stSection.m_dwDataSize = 1;
  m_fake.QueueSectionQueryAnswer(stSection);
  pRemote->Button(586)->click();
  pRemote->Button(318)->click();
  ASSERT_EQ(1, pRemote->Controller().PlayState());
  m_fake.ClearCalls();
  pRemote->Button(233)->click();
  const auto vecShots = m_fake.CallsOf("KestoCIU_StreamSnapShot");
  ASSERT_EQ(1u, vecShots.size()) << "the snapshot is taken";
  const std::string strPath = vecShots[0].strText;
  EXPECT_EQ(0u, strPath.rfind(disk.Path() + "/dozerezaz2/images/", 0)) << strPath;
  EXPECT_NE(std::string::npos, strPath.find("/playback/")) << strPath;
  // The player writes the picture; closing the box that names it shows the preview.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(strPath), "BMP"));
  QMessageBox* pBox = nullptr;
  for (QMessageBox* p : pRemote->findChildren<QMessageBox*>()) {
    if (p->isVisible()) pBox = p;
  }
  ASSERT_NE(nullptr, pBox);
  EXPECT_EQ(QString::fromStdString(strPath), pBox->text());
  pBox->button(QMessageBox::Ok)->click();
  ASSERT_NE(nullptr, pRemote->CapturePreview());
  EXPECT_TRUE(pRemote->CapturePreview()->isVisible());
  EXPECT_EQ(QString::fromStdString(strPath.substr(0, strPath.rfind('/'))), pRemote->CapturePreview()->LinkFolder());
  const QPixmap shown = pRemote->CapturePreview()->findChild<QLabel*>("Picture")->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(QColor(Qt::red), shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2));

  m_pWindow.reset();
  EXPECT_TRUE(store.SetSettings(stBefore));
}

// The hidden language box of a form as a user's choice in it would reach it.
void ChooseLanguage(CLoginForm& form, int iIndex) {
  auto* pBox = form.findChild<QComboBox*>("Language");
  ASSERT_NE(nullptr, pBox);
  emit pBox->activated(iIndex);
}

QLineEdit* Field(CLoginForm* pForm, const char* pszName) { return pForm->findChild<QLineEdit*>(pszName); }

TEST_F(CShellWidgetsTest, TheLanguageSwitchCarriesTheTypedFieldsToTheFormOfThatLanguage) {
  MakeWindow();
  m_pWindow->SetConfigAddress("http://192.168.1.10/Config.html");
  NvrShell::CLoginSlots& loginSlots = *m_pWindow->LoginSlots();
  CLoginForm* pFirst = m_pWindow->LoginForm();
  EXPECT_EQ(pFirst, loginSlots.Slot(0));
  EXPECT_EQ(nullptr, loginSlots.Slot(1)) << "the shared form is made when first chosen";
  auto* pBox = pFirst->findChild<QComboBox*>("Language");
  ASSERT_NE(nullptr, pBox);
  EXPECT_FALSE(pBox->isVisible()) << "filled and hidden";
  ASSERT_EQ(2, pBox->count());
  EXPECT_EQ("English", pBox->itemText(1));
  EXPECT_EQ(0, pBox->currentIndex());
  Field(pFirst, "User")->setText("operator");
  Field(pFirst, "Password")->setText("secret");
  Field(pFirst, "Port")->setText("6001");
  const std::size_t nQueries = m_fake.CallsOf("KestoCIU_GetDeviceConfigFromHttp").size();

  ChooseLanguage(*pFirst, 1);
  CLoginForm* pSecond = m_pWindow->LoginForm();
  ASSERT_NE(pFirst, pSecond);
  EXPECT_EQ(pSecond, loginSlots.Slot(1));
  EXPECT_EQ(1, NvrCommon::GetResourceLanguage());
  EXPECT_EQ("Open folder", NvrCommon::LoadResString(7100)) << "the control's own strings follow";
  EXPECT_FALSE(pFirst->isVisible());
  EXPECT_TRUE(pSecond->isVisible());
  EXPECT_EQ(m_pWindow->rect(), pSecond->geometry());
  EXPECT_EQ(1, pSecond->findChild<QComboBox*>("Language")->currentIndex());
  EXPECT_EQ("operator", Field(pSecond, "User")->text());
  EXPECT_EQ("secret", Field(pSecond, "Password")->text());
  EXPECT_EQ("6001", Field(pSecond, "Port")->text()) << "a typed port outlives a silent web server";
  EXPECT_EQ("192.168.1.10", pSecond->Controller().DeviceAddress());
  const auto vecQueries = m_fake.CallsOf("KestoCIU_GetDeviceConfigFromHttp");
  ASSERT_EQ(nQueries + 1, vecQueries.size()) << "the new form asks the web server as at start";
  EXPECT_EQ("http://192.168.1.10/Config.html", vecQueries.back().strText);

  // Traditional Chinese shares the second form; an unknown index changes nothing.
  Field(pSecond, "User")->setText("viewer");
  loginSlots.SwitchLanguage(2);
  EXPECT_EQ(pSecond, m_pWindow->LoginForm());
  EXPECT_EQ(2, NvrCommon::GetResourceLanguage());
  EXPECT_EQ("viewer", Field(pSecond, "User")->text());
  loginSlots.SwitchLanguage(3);
  EXPECT_EQ(pSecond, m_pWindow->LoginForm());
  EXPECT_EQ(2, NvrCommon::GetResourceLanguage());
  EXPECT_TRUE(pSecond->isVisible());

  // Back to the first form, which takes the second one's texts; two forms in all.
  ChooseLanguage(*pSecond, 0);
  EXPECT_EQ(pFirst, m_pWindow->LoginForm());
  EXPECT_EQ(0, NvrCommon::GetResourceLanguage());
  EXPECT_TRUE(pFirst->isVisible());
  EXPECT_FALSE(pSecond->isVisible());
  EXPECT_EQ("viewer", Field(pFirst, "User")->text());
  EXPECT_EQ("secret", Field(pFirst, "Password")->text());
  EXPECT_EQ(pSecond, loginSlots.Slot(1));

  // The switched-to form logs in, and the window follows it to the main view and back.
  ChooseLanguage(*pFirst, 1);
  ASSERT_EQ(pSecond, m_pWindow->LoginForm());
  pSecond->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
  Field(pSecond, "User")->setText("admin");
  Field(pSecond, "Port")->setText("5050");
  pSecond->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView()) << (m_vecMessages.empty() ? "" : m_vecMessages[0].toStdString());
  EXPECT_FALSE(pSecond->isVisible());
  m_pWindow->LogoutAndShowLogin();
  EXPECT_TRUE(pSecond->isVisible());
  EXPECT_FALSE(pFirst->isVisible());
  EXPECT_EQ("", Field(pSecond, "User")->text());
}

// In an English session the form's labels, frame and buttons carry the language file's
// "IDD_LOGIN" texts, each on the control of its id; the background picture drawn at build time
// beside the control module is decoded and drawn over the whole form.
TEST_F(CShellWidgetsTest, TheLoginFormTakesItsTextsAndBackgroundFromBesideTheModule) {
  NvrCommon::CDialogTextMap expected;
  ASSERT_TRUE(NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_LOGIN", expected))
      << "the English file holds the form's texts";
  MakeWindow();
  CLoginForm* pForm = m_pWindow->LoginForm();
  const auto fnTextOf = [pForm](int32_t nId) -> std::string {
    for (QWidget* pWidget : pForm->findChildren<QWidget*>()) {
      if (pWidget->property(NvrCommon::kControlIdProperty).toInt() != nId) continue;
      if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) return pLabel->text().toStdString();
      if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) return pButton->text().toStdString();
      if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) return pGroup->title().toStdString();
    }
    return "(no control " + std::to_string(nId) + ")";
  };
  for (const int32_t nId : {305, 306, 307, 308, 309, 316, 317, 352}) {
    ASSERT_EQ(1u, expected.Texts().count(nId)) << nId;
    EXPECT_EQ(expected.Texts().at(nId), fnTextOf(nId)) << nId;
  }

  // The test program's folder holds no picture: the plain colour.
  EXPECT_FALSE(pForm->HasBackground());
  const std::string strModule = TARSEL_PATH;
  const QString strPicture =
      QString::fromStdString(strModule.substr(0, strModule.rfind('/')) + "/" + CLoginForm::kBackgroundFile);
  ASSERT_TRUE(pForm->LoadBackground(strPicture)) << strPicture.toStdString();
  const QImage shown = pForm->grab().toImage();
  // A corner outside the frame shows the picture, not the plain window colour.
  EXPECT_NE(QColor(255, 255, 238), shown.pixelColor(shown.width() - 3, shown.height() - 3));
  EXPECT_FALSE(pForm->LoadBackground(QStringLiteral("/nonexistent/loginbkg.jpg")));
  EXPECT_FALSE(pForm->HasBackground());
}

TEST_F(CShellWidgetsTest, RestoringSavedFieldsWipesTheSavedPassword) {
  MakeWindow();
  NvrShell::tagSavedLoginFields stFields{"admin", "secret", "5051"};
  m_pWindow->LoginForm()->RestoreFields(stFields);
  EXPECT_EQ("", stFields.strPassword);
  EXPECT_EQ("secret", Field(m_pWindow->LoginForm(), "Password")->text());
  const NvrShell::tagSavedLoginFields stSaved = m_pWindow->LoginForm()->SaveFields();
  EXPECT_EQ("admin", stSaved.strUser);
  EXPECT_EQ("secret", stSaved.strPassword);
  EXPECT_EQ("5051", stSaved.strPort);
}

// Full width hides the tree and the PTZ panel and widens the grid; open all and close all stay
// where they were and above the grid, and a resize lays them out under the hidden tree.
TEST_F(CShellWidgetsTest, FullWidthKeepsOpenAllAndCloseAllVisibleOverTheGrid) {
  NvrShell::CMainViewWidget* pView = LogInAsAdmin();
  ASSERT_NE(nullptr, pView);
  auto* pOpenAll = pView->findChild<QPushButton*>("OpenAll");
  auto* pCloseAll = pView->findChild<QPushButton*>("CloseAll");
  const QRect openBefore = pOpenAll->geometry();
  const QRect closeBefore = pCloseAll->geometry();
  const QRect gridBefore = pView->Grid()->geometry();
  ASSERT_GT(openBefore.y(), 66) << "under the tree";

  pView->findChild<QPushButton*>("Tool1004")->click();
  ASSERT_TRUE(pView->IsFullWidth());
  EXPECT_EQ(QRect(0, gridBefore.y(), pView->width(), gridBefore.height()), pView->Grid()->geometry());
  EXPECT_EQ(openBefore, pOpenAll->geometry()) << "the buttons stay in place";
  EXPECT_EQ(closeBefore, pCloseAll->geometry());
  for (QPushButton* pButton : {pOpenAll, pCloseAll}) {
    EXPECT_TRUE(pButton->isVisible());
    EXPECT_EQ(pButton, pView->childAt(pButton->geometry().center())) << "above the grid";
  }

  pView->resize(pView->width() - 24, pView->height() - 40);
  QApplication::processEvents();
  EXPECT_EQ(QPoint(3, 66), pOpenAll->pos()) << "no tree: the buttons move up";
  // Beside the first, or under it where a caption of the language needs more than half the tree.
  const bool bStacked = pCloseAll->x() == pOpenAll->x();
  EXPECT_EQ(bStacked ? QPoint(3, 66 + pOpenAll->height() + 3) : QPoint(pOpenAll->width() + 6, 66), pCloseAll->pos());
  EXPECT_EQ(QRect(0, 61, pView->width(), pView->height() - 62), pView->Grid()->geometry());
  for (QPushButton* pButton : {pOpenAll, pCloseAll}) {
    EXPECT_EQ(pButton, pView->childAt(pButton->geometry().center())) << "still above the grid";
  }

  pView->findChild<QPushButton*>("Tool1004")->click();
  ASSERT_FALSE(pView->IsFullWidth());
  EXPECT_TRUE(pView->Tree()->isVisible());
  EXPECT_EQ(66 + pView->Tree()->height(), pOpenAll->y()) << "under the tree again";
  EXPECT_EQ(121, pView->Grid()->x());
}

}  // namespace
