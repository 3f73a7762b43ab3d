// The wiring of the camera control's windows, offscreen, over the fake unit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QAbstractItemView>

#include <atomic>
#include <cstring>
#include <functional>

#include "ActiveDeviceContext.h"
#include "CCameraCtlWindow.h"
#include "CCameraDevice.h"
#include "CCameraMainView.h"
#include "CCameraPtzPanelWidget.h"
#include "CLocalSettingsDialog.h"
#include "CPtzElcPage.h"
#include "CameraDialogs.h"
#include "CameraSkin.h"
#include "CameraLensDialogs.h"
#include "CClickToPosition.h"
#include "CLiveGridWidget.h"
#include "CConfigMirror.h"
#include "CKeyStore.h"
#include "CLoginForm.h"
#include "CLoginSlots.h"
#include "CSecretBox.h"
#include "CStatusBarController.h"
#include "CVideoSurface.h"
#include "ControlUtilities.h"
#include "DeviceManager.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "NclTestSupport.h"
#include "PlatformTestFolder.h"
#include "RealUnitSupport.h"
#include "ShellTexts.h"
#include "StorageManager.h"
#include "TextCheck.h"

namespace {

// Runs the camera control's windows offscreen over the fake unit and checks both what the widgets
// show and which library calls go out. A typical test scripts a camera's login blocks, builds the
// control window, clicks its login button and then acts on the main view, its tree, grid, side tab
// or tool bar, reading the result from the widgets and from the fake's record of calls. Results
// and configuration blocks have to be set before the action that uses them, and the record is
// cleared just before the action under test. The device manager, language, stream kind, storage
// settings and dialog hooks belong to the whole process, so the fixture and small scope objects
// set them again or take them back between tests.
QApplication& App() {
  // The key store, images and temp folders of this process lie in a folder of its own.
  static PlatformTest::CTempFolder* pFolder = [] {
    // Held by a function-local static pointer that is not deleted, so the path stays usable until
    // the process ends. The initializer runs on the first call and later calls reuse its folder.
    auto* pTemp = new PlatformTest::CTempFolder();
    // These variables must be set before the application object exists and before anything opens
    // the key store, since Qt's standard paths on Linux are derived from them. The last argument 1
    // replaces a value inherited from the environment, which keeps the user's own folders out of
    // the tests.
    for (const char* pszName : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      setenv(pszName, pTemp->Path().c_str(), 1);
    }
    return pTemp;
  }();
  (void)pFolder;
  return KestoTest::QtApplication();
}

// Tests fill this by position: {113, 4} is model 113 with four channels and the defaults for the
// rest, and {116, 4, 0, false} also takes away the voice channel and the storage. A new field
// therefore belongs at the end, or the existing initializers change their meaning.
struct tagCamera {
  uint32_t dwModel = 113;
  int iChannels = 1;
  uint8_t byVoice = 1;
  bool bStorage = true;
  bool bMayReboot = false;
};

// Most tests go through LogIn. A test that must look at the login form first calls Script and
// MakeWindow itself and clicks the button when it is ready. The web server is already asked while
// the window starts, so a changed answer has to be set before MakeWindow, and the login blocks
// before the click.
class CCameraWidgetsTest : public NclTest::CNclTest {
 protected:
  // App() comes first, because widgets need the application object and the temporary folder must
  // be in place before stored settings are read. The storage flag, stream kind and PTZ move mode
  // are process-wide and may have been changed by an earlier test, for example by choosing another
  // PTZ type.
  void SetUp() override {
    App();
    CNclTest::SetUp();
    CameraCore::ForgetDeviceStorage();
    CameraCore::SetPreviewStreamKind(CameraCore::eStreamKind::eMain);
    CameraCore::SetPtzMoveMode(CameraCore::kPtzTraditional);
    NvrShell::LanguageText("IDS_PROMPT");
    // The language files lie beside the module: the path is cut at its last slash, so
    // "/a/b/module.so" leads to "/a/b/Config_EN/ChinesePRC.xml". If the load fails, the assertion
    // ends SetUp and the test body does not run.
    const std::string strModule = QUILLON_PATH;
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) +
                                                  "/Config_EN/ChinesePRC.xml"));
    DeviceHttpConfig stHttp{};
    // The port the web server reports. It differs from 5050, the port the form falls back to when
    // the server is silent, so a test can tell from the login's port which of the two was used.
    stHttp.m_wCommandPort = 6001;
    m_fake.SetHttpConfig(stHttp);
  }
  // The window goes first, while the device it shows is still logged in. The logout follows while
  // the fake unit is still there to take its calls, which is why the base class is torn down last.
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::SetDeviceOnline(false);
    NvrCommon::SetResourceLanguage(0);
    CNclTest::TearDown();
  }
  // Sets up what the next login reads. It can be called again within one test to describe a
  // different camera, as the tests that loop over cases do; it does not touch the window or the
  // session.
  void Script(const tagCamera& stCamera) {
    NclTest::tagLoginBlocks blocks(stCamera.iChannels);
    blocks.pDeviceInfo->BoardType = stCamera.dwModel;
    blocks.pDeviceInfo->VoiceInChannels = stCamera.byVoice;
    blocks.pStorage->Valid = 1;
    // The storage block itself stays valid in both cases, so the presence of storage hangs on a
    // single disk entry. That entry is the third, which means code looking at the first one alone
    // would miss it.
    blocks.pStorage->Disk[2].Valid = stCamera.bStorage ? 1 : 0;
    blocks.pUsers->User[0].UserRight.RemoteRight[1] = 1;         // talk-back
    if (stCamera.bMayReboot) blocks.pUsers->User[0].UserRight.RemoteRight[5] = 1;
    // -1 sets all bits of the entry, so the right does not depend on the channel number. The
    // entries are stored two places below their right's number: right 7 lands at index 5 and right
    // 8 at index 6.
    blocks.pUsers->User[0].UserRight.ChannelRight[7 - 2] = -1;  // live view
    blocks.pUsers->User[0].UserRight.ChannelRight[8 - 2] = -1;  // PTZ
    blocks.Script(m_fake);
    NetEthStruct stNetwork{};
    stNetwork.Valid = 1;
    m_fake.SetConfigBlock(101, 0x4, stNetwork);
  }
  void MakeWindow() {
    m_pWindow = std::make_unique<CameraShell::CCameraCtlWindow>();
    m_pWindow->resize(1024, 700);
    m_pWindow->SetDeviceAddress("192.168.1.20");
    // The sink is installed before the address is set and the window shown, because the start
    // itself can report: with a web server that answers 14, one message is already in
    // m_vecMessages when MakeWindow returns.
    m_pWindow->LoginForm()->SetMessageSink(
        [this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    m_pWindow->SetConfigAddress("http://192.168.1.20");
    m_pWindow->show();
  }
  // Returns null when the login did not lead to a main view, so callers assert on the result
  // before using it. A test that logs in repeatedly resets m_pWindow first, since the assignment
  // in MakeWindow would otherwise build the new window while the old one still exists.
  CameraShell::CCameraMainView* LogIn(const tagCamera& stCamera = {}) {
    Script(stCamera);
    MakeWindow();
    m_pWindow->findChild<QPushButton*>("LoginButton")->click();
    CameraShell::CCameraMainView* pView = m_pWindow->MainView();
    if (pView != nullptr) {
      // The main view has a message sink of its own besides the login form's. It can be set only
      // after the click has returned, because the view does not exist before that.
      pView->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    }
    return pView;
  }
  // The media types of the stream connections since the last clear.
  std::vector<int32_t> MediaTypes() {
    std::vector<int32_t> vecTypes;
    for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_RealStreamConnect")) {
      StreamConnectPara stPara{};
      // The fake keeps the parameter structure of a call as raw bytes. Copying the smaller of the
      // two sizes into a zeroed structure avoids reading past a shorter record and leaves the
      // fields it lacks at zero. The types come back in the order of the calls.
      std::memcpy(&stPara, call.vecRecord.data(), std::min(sizeof stPara, call.vecRecord.size()));
      vecTypes.push_back(stPara.m_nMediaType);
    }
    return vecTypes;
  }
  // The first top-level item is the camera, its children are the channels and sub-streams. An
  // index past the last child gives null.
  QTreeWidgetItem* TreeItem(CameraShell::CCameraMainView& view, int i) {
    return view.Tree()->topLevelItem(0)->child(i);
  }

  std::unique_ptr<CameraShell::CCameraCtlWindow> m_pWindow;
  // Filled by the sinks of both the login form and the main view, with the text alone and without
  // the title. Tests that count messages of one step clear it first.
  std::vector<QString> m_vecMessages;
};

// A logout asked for just before the reboot question opens reaches the window inside the
// question's loop: the view (the question's parent's parent) stays until the loop has returned,
// the question closes unanswered and no reboot goes out.
TEST_F(CCameraWidgetsTest, ALogoutQueuedBeforeTheRebootQuestionWaitsUntilTheQuestionHasReturned) {
  tagCamera stCamera;
  stCamera.bMayReboot = true;
  CameraShell::CCameraMainView* pView = LogIn(stCamera);
  ASSERT_NE(nullptr, pView);
  auto* pReboot = pView->findChild<QPushButton*>("RebootLink");
  ASSERT_NE(nullptr, pReboot);
  m_fake.ClearCalls();
  pView->findChild<QPushButton*>("LogoutLink")->click();  // the logout is queued
  int32_t nQuestionsAnswered = 0;
  QTimer answer;
  // With an interval of 0 the timer fires as soon as an event loop has nothing else waiting, here
  // inside the question's own loop. It would press Yes on a question still open. The logout was
  // queued earlier and is handled first, so the timer finds no box and the count stays 0.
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
  // Waits at most 600 times 100 ms, one minute, and ends as soon as the main view is gone. The
  // waiting runs the event loop, which the postponed logout needs.
  for (int i = 0; i < 600 && m_pWindow->MainView() != nullptr; ++i) QTest::qWait(100);
  EXPECT_EQ(nullptr, m_pWindow->MainView()) << "the logout ran after the question";
  EXPECT_EQ(0, nQuestionsAnswered) << "the logout closed the question";
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_DeviceControl").empty()) << "no reboot after the logout";
}

TEST_F(CCameraWidgetsTest, TheLoginPresetsTheAccountAndUsesTheWebServersPort) {
  Script({});
  MakeWindow();
  EXPECT_EQ("admin", m_pWindow->findChild<QLineEdit*>("User")->text());
  EXPECT_EQ("480372", m_pWindow->findChild<QLineEdit*>("Password")->text());
  // isVisibleTo asks whether the box would show if the window does, so the answer rests on the
  // form hiding it and not on the state of the window on screen.
  EXPECT_FALSE(m_pWindow->findChild<QLineEdit*>("Port")->isVisibleTo(m_pWindow.get()));
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  const auto vecLogins = m_fake.CallsOf("KestoCIU_UserLogin");
  ASSERT_EQ(1u, vecLogins.size());
  UserLoginPara stLogin{};
  std::memcpy(&stLogin, vecLogins[0].vecRecord.data(), std::min(sizeof stLogin, vecLogins[0].vecRecord.size()));
  // The port from SetUp's web server answer: nothing was typed, so the form must have passed it on
  // by itself.
  EXPECT_EQ(6001u, stLogin.CommandPort);
  EXPECT_STREQ("admin", stLogin.UName);
  // The web server was asked at start and again at the login.
  EXPECT_EQ(2u, m_fake.CallsOf("KestoCIU_GetDeviceConfigFromHttp").size());
  EXPECT_TRUE(m_vecMessages.empty());
}

TEST_F(CCameraWidgetsTest, ASilentWebServerIsReportedAndStopsTheLogin) {
  Script({});
  // A default result holds for each further call, unlike a queued one that serves a single call.
  // Both the question at the start and the one at the login therefore fail with 14, which gives
  // the two messages counted below.
  m_fake.SetDefaultResult("KestoCIU_GetDeviceConfigFromHttp", 14);
  MakeWindow();
  // At start: the code-14 text, and the port box with 5050.
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_TRUE(m_vecMessages[0].contains(NvrShell::LanguageText("IDS_LOGIN_ERROR_11"))) << m_vecMessages[0].toStdString();
  EXPECT_EQ("5050", m_pWindow->findChild<QLineEdit*>("Port")->text());
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  EXPECT_EQ(nullptr, m_pWindow->MainView());
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_UserLogin").empty());
  ASSERT_EQ(2u, m_vecMessages.size());
  EXPECT_TRUE(m_vecMessages[1].contains(NvrShell::LanguageText("IDS_LOGIN_ERROR_11")));
}

TEST_F(CCameraWidgetsTest, TheClockIsSetOnlyWhenTheBoxIsTicked) {
  for (bool bTicked : {false, true}) {
    SCOPED_TRACE(bTicked);
    Script({});
    MakeWindow();
    m_pWindow->findChild<QCheckBox*>("TimeAdjust")->setChecked(bTicked);
    // Cleared after the window was made, so the record holds what the login click sends and
    // nothing from the start.
    m_fake.ClearCalls();
    m_pWindow->findChild<QPushButton*>("LoginButton")->click();
    ASSERT_NE(nullptr, m_pWindow->MainView());
    std::size_t nClockWrites = 0;
    // Argument 1 of the call is the number of the block written. The comparison adds 1 for block
    // 112 and 0 for others, so other configuration writes during the login do not disturb the
    // count.
    for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_SetConfig")) nClockWrites += call.vecArguments[1] == 112;
    EXPECT_EQ(bTicked ? 1u : 0u, nClockWrites);
    // Logged out and in again: the box shows the choice of the last successful login.
    m_pWindow->LogoutAndShowLogin();
    EXPECT_EQ(bTicked, m_pWindow->findChild<QCheckBox*>("TimeAdjust")->isChecked());
    m_pWindow.reset();
  }
}

TEST_F(CCameraWidgetsTest, ASingleChannelCameraOffersItsSubStreamsInTheTree) {
  CameraShell::CCameraMainView* pView = LogIn({113, 1});
  ASSERT_NE(nullptr, pView);
  QTreeWidgetItem* pRoot = pView->Tree()->topLevelItem(0);
  ASSERT_EQ(3, pRoot->childCount());
  // The number in UserRole tells the items apart, not their text: 0 is the channel's main stream,
  // 1 the CIF sub-stream and 101 the high definition one. OpenTreeItem is expected to derive the
  // media type from the item it is given.
  EXPECT_EQ(0, pRoot->child(0)->data(0, Qt::UserRole).toInt());
  EXPECT_EQ(1, pRoot->child(1)->data(0, Qt::UserRole).toInt());
  EXPECT_EQ(101, pRoot->child(2)->data(0, Qt::UserRole).toInt());
  EXPECT_TRUE(pRoot->child(1)->text(0).endsWith("_CIF_" + NvrShell::LanguageText("IDS_SUBS")));
  EXPECT_FALSE(pView->findChild<QPushButton*>("OpenAll")->isVisibleTo(pView));
  EXPECT_EQ(1, pView->Grid()->Controller().LayoutCode());
  EXPECT_EQ(1, pView->SideTab()->count());
  EXPECT_TRUE(pView->SideTab()->isVisibleTo(pView));
  // Each item opens its stream kind in the selected cell: CIF 4, high definition 5, main 1.
  m_fake.ClearCalls();
  // The items are opened in the order 1, 2, 0, so the expected media types 4, 5, 1 also show that
  // the item decides the stream kind and not the order of opening.
  pView->OpenTreeItem(TreeItem(*pView, 1));
  pView->OpenTreeItem(TreeItem(*pView, 2));
  pView->OpenTreeItem(TreeItem(*pView, 0));
  EXPECT_EQ((std::vector<int32_t>{4, 5, 1}), MediaTypes());
  // After three openings the channel is still in cell 0: another stream kind of the same channel
  // takes the place of the running one and does not move on to a free cell.
  EXPECT_EQ(0, pView->Grid()->Controller().CellOfChannel(0));
  // Offline, a double click does nothing.
  NvrCommon::SetDeviceOnline(false);
  m_fake.ClearCalls();
  pView->OpenTreeItem(TreeItem(*pView, 1));
  EXPECT_TRUE(MediaTypes().empty());
}

TEST_F(CCameraWidgetsTest, ToolBarButtonsFollowTheVoiceFlagAndTheLoginsStorageBlock) {
  struct tagCase {
    uint8_t byVoice;
    bool bStorage;
    std::vector<int32_t> vecIds;
  };
  // The first camera has neither voice nor storage and keeps four buttons. The second has both and
  // also gets 1001, the talk button, as well as 3000 and 7118. Both conditions change together
  // here, so a failure alone does not tell which of them was misread.
  const tagCase aCases[] = {{0, false, {1000, 1002, 1010, 1004}}, {1, true, {1000, 1001, 1002, 3000, 1010, 7118, 1004}}};
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.bStorage);
    CameraShell::CCameraMainView* pView = LogIn({116, 4, c.byVoice, c.bStorage});
    ASSERT_NE(nullptr, pView);
    // Adds up the widths of the buttons that exist. Each one must begin where its left neighbour
    // ends, so a missing button leaves no gap; the ids in the loop are therefore listed in the
    // bar's order from left to right.
    int x = 0;
    for (int32_t nId : {1000, 1001, 1002, 3000, 1010, 7118, 1004}) {
      QPushButton* pButton = pView->ToolButton(nId);
      const bool bExpected = std::find(c.vecIds.begin(), c.vecIds.end(), nId) != c.vecIds.end();
      ASSERT_EQ(bExpected, pButton != nullptr) << nId;
      if (pButton == nullptr) continue;
      EXPECT_EQ(x, pButton->x()) << nId;
      x += pButton->width();
    }
    // Four channels: layout 2, no sub-stream items, the side tab hidden for model 116.
    EXPECT_EQ(2, pView->Grid()->Controller().LayoutCode());
    EXPECT_EQ(4, pView->Tree()->topLevelItem(0)->childCount());
    EXPECT_FALSE(pView->SideTab()->isVisibleTo(pView));
    // The next pass logs in to a differently scripted camera, so this window and then its session
    // are taken away here, in the order TearDown uses.
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
  }
}

TEST_F(CCameraWidgetsTest, TalkBackMutesTheLiveSoundAndAFailedStartGivesItBack) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  pView->OpenAll();
  ASSERT_TRUE(grid.Controller().IsPreviewing(3));
  // Turns the sound of cell 3 on first. Without a sounding cell there would be nothing for the
  // talk to mute and nothing to give back afterwards.
  grid.CellButton(3, 1104);
  ASSERT_TRUE(grid.Controller().Cell(3).bSound);
  pView->ToggleTalk();
  EXPECT_FALSE(grid.Controller().Cell(3).bSound);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_VoiceStreamConnect").size());
  // The sound button is ignored while the talk runs.
  grid.CellButton(3, 1104);
  EXPECT_FALSE(grid.Controller().Cell(3).bSound);
  pView->ToggleTalk();
  EXPECT_TRUE(grid.Controller().Cell(3).bSound);
  // A talk that does not start undoes the mute and says so.
  m_fake.QueueResult("KestoCIU_VoiceStreamConnect", 20);
  m_vecMessages.clear();
  pView->ToggleTalk();
  EXPECT_TRUE(grid.Controller().Cell(3).bSound);
  EXPECT_FALSE(pView->ToolButton(1001)->isChecked());
  EXPECT_EQ(1u, m_vecMessages.size());
}

TEST_F(CCameraWidgetsTest, FullScreenDetachesTheGridAndOnlyTheTwoKeystrokesAct) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget* pGrid = pView->Grid();
  // The message and the key value have to match: 2035 acts with 0x000F0001 and 2036 with
  // 0x00010001. The two crossed pairs are sent as well and must leave the state as it is.
  pView->OnOutsideKey(2035, 0x00010001);
  EXPECT_FALSE(pView->IsFullScreen());
  pView->OnOutsideKey(2035, 0x000F0001);
  EXPECT_TRUE(pView->IsFullScreen());
  // In full screen the grid is a top-level window of its own. Leaving it has to make the main view
  // its parent again and bring back layout 2, the one this four-channel camera started with.
  EXPECT_TRUE(pGrid->isWindow());
  EXPECT_TRUE(pGrid->Controller().IsMaximized());
  pView->OnOutsideKey(2036, 0x000F0001);
  EXPECT_TRUE(pView->IsFullScreen());
  pView->OnOutsideKey(2036, 0x00010001);
  EXPECT_FALSE(pView->IsFullScreen());
  EXPECT_EQ(pView, pGrid->parentWidget());
  EXPECT_FALSE(pGrid->Controller().IsMaximized());
  EXPECT_EQ(2, pGrid->Controller().LayoutCode());
  // A layout the grid does not know is logged and ignored.
  pView->OnLayoutChange(7);
  EXPECT_EQ(2, pView->LayoutCode());
  pView->OnLayoutChange(5);
  EXPECT_EQ(5, pGrid->Controller().LayoutCode());
}

TEST_F(CCameraWidgetsTest, ARectangleOnAPositioningCameraTurnsAndThenZoomsTheDome) {
  CameraShell::CCameraMainView* pView = LogIn({114, 1});
  ASSERT_NE(nullptr, pView);
  ASSERT_EQ(2, pView->SideTab()->count());
  pView->OpenTreeItem(TreeItem(*pView, 0));
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  ASSERT_TRUE(grid.Controller().IsPreviewing(0));
  // The sensor block has to be in place before the rectangle is drawn, as the pan, tilt and zoom
  // values expected below are worked out for these numbers.
  const CameraCore::ElcSensorBlock stBlock{1, 1000, 30000, 0, 4800, 3600, 4000, 40000, 0};
  m_fake.SetConfigBlock(113, 4, stBlock);
  // A drag of 20 x 30 on the picture sends nothing.
  QWidget* pPlayer = grid.Cell(0)->Player();
  m_fake.ClearCalls();
  // The press at (100, 100) and the release at (120, 130) span 20 by 30 pixels. Since not even a
  // configuration read goes out, the size is judged before the camera is asked for anything.
  QTest::mousePress(pPlayer, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(pPlayer, QPoint(120, 130));
  QTest::mouseRelease(pPlayer, Qt::LeftButton, {}, QPoint(120, 130));
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_PtzControl").empty());
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_GetConfig").empty());
  // The fixture's rectangle: pan 147 and tilt 31070 at once, the zoom 10 after the pause.
  pView->PositionByRectangle(0, 400, 300, {100, 50, 100, 75});
  auto vecSent = m_fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(2u, vecSent.size());
  EXPECT_EQ(71, vecSent[0].vecArguments[2]);
  EXPECT_EQ(147, vecSent[0].vecArguments[3]);
  EXPECT_EQ(72, vecSent[1].vecArguments[2]);
  EXPECT_EQ(31070, vecSent[1].vecArguments[3]);
  // Exactly two calls were there when PositionByRectangle returned, so the third one comes from
  // the event loop, which this wait keeps running for up to 60 seconds. vecSent is a copy made
  // earlier and has to be fetched again to show the zoom.
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_fake.CallsOf("KestoCIU_PtzControl").size() == 3; }, 60000));
  vecSent = m_fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(3u, vecSent.size());
  EXPECT_EQ(73, vecSent[2].vecArguments[2]);
  EXPECT_EQ(10, vecSent[2].vecArguments[3]);
}

TEST_F(CCameraWidgetsTest, ThePtzPanelFollowsTheModelsTypeBox) {
  CameraShell::CCameraMainView* pView = LogIn({121, 1});
  ASSERT_NE(nullptr, pView);
  CameraShell::CCameraPtzPanelWidget& panel = *pView->PtzPanel();
  ASSERT_NE(nullptr, panel.TypeBox());
  EXPECT_EQ(3, panel.TypeBox()->count());
  EXPECT_EQ(2, panel.TypeBox()->currentIndex());
  EXPECT_TRUE(panel.Button(1309)->isVisibleTo(&panel));
  EXPECT_FALSE(panel.Button(1205)->isVisibleTo(&panel));
  // Choosing a type swaps the visible buttons, 1309 for 1217, and also sets the process-wide move
  // mode. That is why SetUp puts the mode back to a known value for the next test.
  panel.SelectType(1);
  EXPECT_FALSE(panel.Button(1309)->isVisibleTo(&panel));
  EXPECT_TRUE(panel.Button(1217)->isVisibleTo(&panel));
  EXPECT_EQ(CameraCore::kPtzTraditional, CameraCore::PtzMoveMode());
  // Without a selected stream the panel is disabled and sends nothing.
  EXPECT_FALSE(panel.isEnabled());
  pView->OpenTreeItem(TreeItem(*pView, 0));
  EXPECT_TRUE(panel.isEnabled());
  m_fake.ClearCalls();
  panel.OnActionPress(1201, 1);
  panel.OnActionRelease(1201, 1);
  const auto vecSent = m_fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(2u, vecSent.size());
  // The first two arguments are skipped; what remains is command 21, action 1 and then 5, 0, 0.
  // The second call belongs to the release.
  EXPECT_EQ((std::vector<int64_t>{21, 1, 5, 0, 0}), std::vector<int64_t>(vecSent[0].vecArguments.begin() + 2, vecSent[0].vecArguments.end()));
}

// The press/release buttons of the panel with the mouse: a press sends the code with Action 1 and
// the release (message 1140) with Action 0, also when the button is let go outside it, so that the
// dome never keeps turning.
TEST_F(CCameraWidgetsTest, APtzButtonLetGoInsideOrOutsideSendsItsRelease) {
  CameraShell::CCameraMainView* pView = LogIn({114, 1});
  ASSERT_NE(nullptr, pView);
  pView->OpenTreeItem(TreeItem(*pView, 0));
  CameraShell::CCameraPtzPanelWidget& panel = *pView->PtzPanel();
  ASSERT_TRUE(panel.isEnabled());
  // The release points are relative to the button: (5, 5) is inside it, (-40, 5) lies 40 pixels
  // left of it and (5, 300) far below it. Qt emits no clicked signal for a button let go outside,
  // so the stop must not depend on that signal.
  const struct {
    int32_t nId;
    int64_t nCode;
    QPoint release;  // where the mouse is let go, in the button
  } kCases[] = {{1201, 21, QPoint(5, 5)}, {1203, 22, QPoint(-40, 5)}, {1217, 11, QPoint(5, 300)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nId);
    m_fake.ClearCalls();
    QPushButton* pButton = panel.Button(c.nId);
    QTest::mousePress(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(pButton, Qt::LeftButton, {}, c.release);
    const auto vecSent = m_fake.CallsOf("KestoCIU_PtzControl");
    // Exactly two calls: a release sent twice would be as wrong as one that is missing.
    ASSERT_EQ(2u, vecSent.size());
    EXPECT_EQ(c.nCode, vecSent[0].vecArguments[2]);
    EXPECT_EQ(1, vecSent[0].vecArguments[3]) << "the press";
    EXPECT_EQ(c.nCode, vecSent[1].vecArguments[2]);
    EXPECT_EQ(0, vecSent[1].vecArguments[3]) << "the release";
  }
}

TEST_F(CCameraWidgetsTest, TheStatusBarNamesDiskAlarmsWithoutANumber) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CStatusBarController& status = *pView->Status();
  // Three events leave two alarms pending. Each RefreshAlarmLine call moves on to the next one, so
  // two calls give the disk error and then the full disk. Comparing the whole text shows that no
  // disk number is appended.
  status.OnUserEvent(1, 3, 7);
  status.OnUserEvent(1, 4, 0);
  status.OnUserEvent(1, 5, 0);
  ASSERT_EQ(2u, status.PendingAlarms());
  const std::string strAlarm = NvrShell::LanguageText("IDS_DEVICEALARM").toStdString();
  EXPECT_EQ(strAlarm + ": " + NvrShell::LanguageText("IDS_DISKERRORALARM").toStdString(), status.RefreshAlarmLine(1).strText);
  EXPECT_EQ(strAlarm + ": " + NvrShell::LanguageText("IDS_DISKFULLALARM").toStdString(), status.RefreshAlarmLine(1).strText);
}

}  // namespace

namespace {

TEST_F(CCameraWidgetsTest, TabAndEscFromTheHookSwitchFullScreen) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  // The key goes to the tree, not to the view, so it must be picked up on its way to whichever
  // widget has the focus. The result is waited for, as the switch need not have happened when
  // keyClick returns.
  QTest::keyClick(pView->Tree(), Qt::Key_Tab);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pView->IsFullScreen(); }, 60000));
  // Esc in the detached grid's window leaves full screen.
  QTest::keyClick(pView->Grid(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pView->IsFullScreen(); }, 60000));
}

}  // namespace

namespace {

TEST_F(CCameraWidgetsTest, CellsThatDoNotStartAfterAReconnectAreRetriedEveryTenSeconds) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  pView->OpenAll();
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  ASSERT_TRUE(grid.Controller().IsPreviewing(1));
  // After the reconnect channel 2 does not start: the cell keeps it and tries again.
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 0);
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 19);
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 0);
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 0);
  pView->OnReconnected();
  EXPECT_FALSE(grid.Controller().IsPreviewing(1));
  EXPECT_EQ("IDS_STARTINGPREVIEW", grid.Controller().Cell(1).strStatusKey);
  ASSERT_TRUE(pView->IsRetryPending());
  m_fake.ClearCalls();
  // Not before ten seconds: at the view's clock's start nothing is due.
  pView->RetryStarts(0);
  EXPECT_FALSE(grid.Controller().IsPreviewing(1));
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_RealStreamConnect").empty());
  // Far later, by a clock of the test's: the cell starts.
  const int64_t nBase = 1000000000;
  // The time is passed in, so the test need not wait ten seconds; a value far beyond the view's
  // own clock is surely due. The queued results are used up by now, so this start succeeds.
  pView->RetryStarts(nBase);
  EXPECT_TRUE(grid.Controller().IsPreviewing(1));
  EXPECT_FALSE(pView->IsRetryPending());
  // One connection in all: the retry concerns the waiting cell and leaves the three running ones
  // alone.
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size());
}

TEST_F(CCameraWidgetsTest, NameChangesReachTheTreeWithTheSubStreamItems) {
  CameraShell::CCameraMainView* pView = LogIn({113, 1});
  ASSERT_NE(nullptr, pView);
  pView->OnChannelNameChanged(0, "Gate");
  QTreeWidgetItem* pRoot = pView->Tree()->topLevelItem(0);
  // The sub-stream items carry names built from the channel's name, so one change has to rewrite
  // three texts: "Gate", "Gate_CIF_" and "Gate_" with their endings. The number in UserRole must
  // survive, or the renamed item would open another stream.
  EXPECT_EQ("Gate", pRoot->child(0)->text(0));
  EXPECT_TRUE(pRoot->child(1)->text(0).startsWith("Gate_CIF_"));
  EXPECT_TRUE(pRoot->child(2)->text(0).startsWith("Gate_"));
  EXPECT_EQ(101, pRoot->child(2)->data(0, Qt::UserRole).toInt());
  pView->OnChannelNameChanged(5, "Yard");  // no such channel: nothing changes
  EXPECT_EQ(3, pRoot->childCount());
}

// The tree's names read whole: the tree widens for the longest one, up to a fifth of the view,
// past which the names scroll rather than being cut.
TEST_F(CCameraWidgetsTest, TheTreeWidensForItsNamesUpToAFifthOfTheView) {
  CameraShell::CCameraMainView* pView = LogIn({113, 1});
  ASSERT_NE(nullptr, pView);
  m_pWindow->show();
  QTreeWidget& tree = *pView->Tree();
  // A fifth of a view as wide as the window is 273 pixels at 1366 and 160 at 800. The same name is
  // used twice, so that the width of the view alone decides whether the longest item fits.
  const struct {
    const char* pszName;
    int nViewWidth;
    bool bWhole;  // every name inside the tree's visible width
  } aCases[] = {{"North gate", 1366, true}, {"North gate", 800, false}};
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(std::string(stCase.pszName) + " at " + std::to_string(stCase.nViewWidth));
    m_pWindow->resize(stCase.nViewWidth, 700);
    pView->OnChannelNameChanged(0, stCase.pszName);
    QApplication::processEvents();
    EXPECT_TRUE(WindowKitTest::ClippedItemTexts(*pView).isEmpty()) << WindowKitTest::ClippedItemTexts(*pView).join(u'\n').toStdString();
    const int nColumn = tree.header()->sectionSize(0);
    // The column is as wide as its longest name. While it fits into the viewport the name is read
    // whole; once it is wider, the tree scrolls sideways.
    EXPECT_EQ(stCase.bWhole, nColumn <= tree.viewport()->width()) << nColumn << " in " << tree.viewport()->width();
    EXPECT_GE(tree.width(), 120);
    // The lower limit of 120 wins over the fifth: a view 500 pixels wide would allow 100, and the
    // tree still takes 120.
    EXPECT_LE(tree.width(), std::max(120, pView->width() / 5));
  }
}

}  // namespace

namespace {

TEST_F(CCameraWidgetsTest, AStoredLoginPasswordPresetsTheFormAndIsSealedOnItsFirstRead) {
  Settings::CKeyStore& store = Settings::CKeyStore::User();
  ASSERT_EQ(Settings::eStoreResult::eOk, store.CreateKey("SOFTWARE/Corvix/Quillon"));
  ASSERT_EQ(Settings::eStoreResult::eOk, store.SetText("SOFTWARE/Corvix/Quillon", "LoginUser", "operator"));
  // Written as plain text. Making the window then does two things with it: it fills the form and
  // it replaces the stored value by the sealed form, which the checks below read straight from the
  // store.
  ASSERT_EQ(Settings::eStoreResult::eOk, store.SetText("SOFTWARE/Corvix/Quillon", "LoginPassword", "s3cret"));
  Script({});
  MakeWindow();
  EXPECT_EQ("operator", m_pWindow->findChild<QLineEdit*>("User")->text());
  EXPECT_EQ("s3cret", m_pWindow->findChild<QLineEdit*>("Password")->text());
  std::string strStored;
  ASSERT_EQ(Settings::eStoreResult::eOk, store.GetText("SOFTWARE/Corvix/Quillon", "LoginPassword", strStored));
  EXPECT_NE("s3cret", strStored);
  EXPECT_TRUE(KestoPlatform::CSecretBox::IsSealed(strStored));
  // Read again, sealed: the same preset.
  m_pWindow.reset();
  MakeWindow();
  EXPECT_EQ("s3cret", m_pWindow->findChild<QLineEdit*>("Password")->text());
  // The store serves the whole process. If the key stayed, the forms of later tests would start
  // with this account instead of the built-in one.
  store.DeleteKey("SOFTWARE/Corvix/Quillon");
}

// ----- The lens page and the local settings wired into the main view ------------------------

// The lens page's question (another input frequency) answers with the session's words, in an
// English and a Russian session: its buttons are the language file's OK and Cancel.
TEST_F(CCameraWidgetsTest, TheLensPagesQuestionButtonsSpeakTheSessionsLanguage) {
  CameraLens::WireLensAndLocalSettings(CameraShell::CameraDialogs());
  // The hooks are process-wide, so a destructor takes them out again. It also runs when an ASSERT
  // leaves the test early.
  struct tagRestore {
    ~tagRestore() {
      CameraShell::CameraDialogs().fnLensPage = nullptr;
      CameraShell::CameraDialogs().fnLocalSettings = nullptr;
    }
  } restore;
  const std::string strModule = QUILLON_PATH;
  for (const char* pszFolder : {"Config_EN", "Config_RU"}) {
    SCOPED_TRACE(pszFolder);
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::LanguageDoc::Unload();
    // The load comes before the login because the widgets take their texts when they are built; a
    // window made earlier would still speak the previous language.
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/" + pszFolder +
                                                  "/ChinesePRC.xml"));
    CameraShell::CCameraMainView* pView = LogIn({114, 1});
    ASSERT_NE(nullptr, pView);
    auto* pPage = qobject_cast<CameraLens::CPtzElcPage*>(pView->SideTab()->widget(1));
    ASSERT_NE(nullptr, pPage);
    pView->SideTab()->setCurrentIndex(1);
    auto* pFrequency = qobject_cast<QComboBox*>(pPage->ControlWidget(7259));
    ASSERT_NE(nullptr, pFrequency);
    ASSERT_GE(pFrequency->count(), 2);
    QStringList listButtons;
    // Opening the question blocks until it is answered, so the answer is queued beforehand and
    // runs inside the question's loop. Should no question appear, the callback runs in
    // processEvents further down and reports that.
    QTimer::singleShot(0, [&] {
      auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, pBox) << "no question";
      for (QAbstractButton* pButton : pBox->buttons()) listButtons << pButton->text();
      pBox->reject();
    });
    // One of the first two entries is not the camera's frequency: choosing it asks.
    for (int nIndex : {0, 1}) {
      // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user,
      // so the signal is emitted by hand. Both indexes are tried because the test does not know
      // which one is the current frequency.
      pFrequency->setCurrentIndex(nIndex);
      emit pFrequency->activated(nIndex);
    }
    QCoreApplication::processEvents();
    // The order of buttons in a message box depends on the platform's style, so both lists are
    // sorted and the texts alone are compared.
    listButtons.sort();
    QStringList listExpected{NvrShell::LanguageText("IDS_OK"), NvrShell::LanguageText("IDS_CANCEL")};
    listExpected.sort();
    EXPECT_EQ(listExpected, listButtons);
  }
}

TEST_F(CCameraWidgetsTest, TheWiredLensPageAndLocalSettingsOpenFromTheMainView) {
  CameraLens::WireLensAndLocalSettings(CameraShell::CameraDialogs());
  struct tagRestore {
    ~tagRestore() {
      CameraShell::CameraDialogs().fnLensPage = nullptr;
      CameraShell::CameraDialogs().fnLocalSettings = nullptr;
    }
  } restore;
  CameraShell::CCameraMainView* pView = LogIn({121, 1});
  ASSERT_NE(nullptr, pView);
  ASSERT_EQ(2, pView->SideTab()->count());
  auto* pPage = qobject_cast<CameraLens::CPtzElcPage*>(pView->SideTab()->widget(1));
  ASSERT_NE(nullptr, pPage);
  // The page takes the camera's model: a 121 hides the housing.
  EXPECT_EQ(121, pPage->Controller().DeviceType());
  EXPECT_FALSE(pPage->Controller().Control(7276).bShown);
  m_fake.ClearCalls();
  pView->SideTab()->setCurrentIndex(1);
  // Showing the page reads the sensor and the three lens blocks.
  std::vector<int64_t> vecAssists;
  for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_GetConfig")) {
    // Argument 1 is the block number and argument 2 the part of it. Reads of other blocks are left
    // out, so the list 4, 1, 2, 5 checks the order as well: the sensor first, then the three lens
    // parts.
    if (call.vecArguments[1] == 113 || call.vecArguments[1] == 115) vecAssists.push_back(call.vecArguments[2]);
  }
  EXPECT_EQ((std::vector<int64_t>{4, 1, 2, 5}), vecAssists);

  QPushButton* pSettings = pView->ToolButton(1010);
  ASSERT_NE(nullptr, pSettings);
  // Starts as false, so the last check fails if the dialog never comes up. The value is taken
  // inside the callback, because the dialog is closed again when the click returns.
  bool bSubStreamsHidden = false;
  QTimer::singleShot(0, [&] {
    auto* pDialog = qobject_cast<NvrLocalSettings::CLocalSettingsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, pDialog);
    bSubStreamsHidden = pDialog->findChild<QWidget*>("SubStreams")->isHidden();
    pDialog->reject();
  });
  pSettings->click();
  EXPECT_TRUE(bSubStreamsHidden);
}

// The camera's language switch: the form made for the new language has the camera's options
// (clock box, required web server answer) and takes the typed texts over the preset account.
TEST_F(CCameraWidgetsTest, TheLanguageSwitchMakesACameraFormWithTheTypedFields) {
  Script({});
  MakeWindow();
  NvrShell::CLoginForm* pFirst = m_pWindow->LoginForm();
  pFirst->findChild<QLineEdit*>("User")->setText("guest");
  pFirst->findChild<QLineEdit*>("Password")->setText("guestpw");
  pFirst->findChild<QCheckBox*>("TimeAdjust")->setChecked(true);
  auto* pBox = pFirst->findChild<QComboBox*>("Language");
  ASSERT_NE(nullptr, pBox);
  // Emitting activated stands for the user's choice in the language box; setting the index from
  // code would not trigger the switch.
  emit pBox->activated(1);
  NvrShell::CLoginForm* pSecond = m_pWindow->LoginForm();
  ASSERT_NE(pFirst, pSecond);
  // The forms are kept in slots by language number, and language 1 has slot 1. The first form is
  // hidden and not destroyed, which is why pFirst may still be asked for its visibility below.
  EXPECT_EQ(pSecond, m_pWindow->LoginSlots()->Slot(1));
  EXPECT_EQ(1, NvrCommon::GetResourceLanguage());
  EXPECT_FALSE(pFirst->isVisible());
  EXPECT_TRUE(pSecond->isVisible());
  EXPECT_EQ("guest", pSecond->findChild<QLineEdit*>("User")->text()) << "not the preset account";
  EXPECT_EQ("guestpw", pSecond->findChild<QLineEdit*>("Password")->text());
  ASSERT_NE(nullptr, pSecond->findChild<QCheckBox*>("TimeAdjust")) << "the camera's clock box";
  EXPECT_FALSE(pSecond->findChild<QLineEdit*>("Port")->isVisibleTo(pSecond)) << "the web server told the port";
  EXPECT_EQ("192.168.1.20", pSecond->Controller().DeviceAddress());

  // The new form needs the web server's answer as the first one does.
  pSecond->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
  m_fake.SetDefaultResult("KestoCIU_GetDeviceConfigFromHttp", 14);
  pSecond->findChild<QPushButton*>("LoginButton")->click();
  EXPECT_EQ(nullptr, m_pWindow->MainView());
  ASSERT_EQ(1u, m_vecMessages.size());
  EXPECT_TRUE(m_vecMessages[0].contains(NvrShell::LanguageText("IDS_LOGIN_ERROR_11")));
  // The refused login must leave the form usable: once the server answers again, the same form
  // logs in without being rebuilt.
  m_fake.SetDefaultResult("KestoCIU_GetDeviceConfigFromHttp", 0);
  pSecond->findChild<QLineEdit*>("User")->setText("admin");
  pSecond->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView());
  EXPECT_FALSE(pSecond->isVisible());
}

// The local settings answer of the main view (1157): the disk the user chose, or none after a
// cancel. The store is left without disks afterwards.
class CStorageFolderQuestion {
 public:
  CStorageFolderQuestion() {
    SetDisks({});
    // The hook keeps a pointer to this object, so the object has to outlive each use of the main
    // view's local settings. It records the question and returns the prepared answer without
    // opening a dialog.
    CameraShell::CameraDialogs().fnLocalSettings = [this](NCL::DVSADevice&, QWidget*) {
      ++m_nAsked;
      if (m_nAnswer == 1) SetDisks({m_folder.Path()});
      return m_nAnswer;
    };
  }
  ~CStorageFolderQuestion() {
    // The hook goes first, as it refers to this object. m_folder still exists while the disks are
    // cleared, because members are destroyed after the destructor's body.
    CameraShell::CameraDialogs().fnLocalSettings = nullptr;
    SetDisks({});
  }
  static void SetDisks(std::vector<std::string> vecDisks) {
    NvrStorage::LocalStorageSettings stSettings;
    // The current settings are read and written back with new disks, so the other settings stay as
    // they are. The assertions may stand here because this is a void function; they could not be
    // written directly in the constructor or destructor.
    NvrStorage::StorageManager::Instance().GetSettings(stSettings);
    stSettings.vecDisks = std::move(vecDisks);
    ASSERT_TRUE(NvrStorage::StorageManager::Instance().SetSettings(stSettings));
  }

  // What the question answers: 1 confirms and makes m_folder the disk, 2 cancels and leaves the
  // store without one.
  int32_t m_nAnswer = 2;
  int32_t m_nAsked = 0;
  PlatformTest::CTempFolder m_folder;
};

TEST_F(CCameraWidgetsTest, WithoutARecordDiskRecordingAndSnapshotsAskForTheFolderFirst) {
  CStorageFolderQuestion question;
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  pView->OpenAll();
  ASSERT_TRUE(grid.Controller().IsPreviewing(1));
  ASSERT_TRUE(NvrStorage::StorageManager::Instance().GetCurrentDisk().empty());
  m_fake.ClearCalls();

  // Cancelled: neither the recording nor the snapshot happens.
  grid.Cell(1)->Button(1105)->click();
  EXPECT_EQ(1, question.m_nAsked);
  EXPECT_FALSE(grid.Controller().Cell(1).bRecording);
  // A click checks a checkable button by itself, so after the cancel the grid has to uncheck it,
  // or the cell would look as if it were recording.
  EXPECT_FALSE(grid.Cell(1)->Button(1105)->isChecked());
  // The earlier cancel is not remembered: with no disk chosen, the snapshot asks on its own and
  // the count goes from 1 to 2.
  grid.Cell(1)->Button(1106)->click();
  EXPECT_EQ(2, question.m_nAsked);
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_StreamSnapShot").empty());
  EXPECT_TRUE(m_vecMessages.empty());

  // Confirmed with a disk: the recording starts; stopping it and a later snapshot ask nothing.
  question.m_nAnswer = 1;
  grid.Cell(1)->Button(1105)->click();
  EXPECT_EQ(3, question.m_nAsked);
  EXPECT_TRUE(grid.Controller().Cell(1).bRecording);
  EXPECT_EQ(question.m_folder.Path(), NvrStorage::StorageManager::Instance().GetCurrentDisk());
  grid.Cell(1)->Button(1105)->click();
  EXPECT_FALSE(grid.Controller().Cell(1).bRecording);
  grid.Cell(1)->Button(1106)->click();
  EXPECT_EQ(3, question.m_nAsked);
  const auto vecSnapshots = m_fake.CallsOf("KestoCIU_StreamSnapShot");
  ASSERT_EQ(1u, vecSnapshots.size());
  // Searching backwards from position 0 can match at the very start or nowhere, so a result of 0
  // means that the snapshot's path begins with the chosen folder.
  EXPECT_EQ(0u, vecSnapshots[0].strText.rfind(question.m_folder.Path(), 0)) << vecSnapshots[0].strText;
  // The store's folder request of the playback windows reaches the same answer.
  question.m_nAnswer = 2;
  int nAnswer = 0;
  // The method is called by its name, so renaming it or changing its return type breaks this at
  // run time and not in the compiler. The direct connection is needed because a queued call cannot
  // hand back the answer.
  ASSERT_TRUE(QMetaObject::invokeMethod(pView, "OnLocalSettings", Qt::DirectConnection, Q_RETURN_ARG(int, nAnswer)));
  EXPECT_EQ(2, nAnswer);
  EXPECT_EQ(4, question.m_nAsked);
}

// The store's monitor finds no room while a cell records: the camera's main view hears of it from
// the monitor's thread and its status bar shows the local alarm.
TEST_F(CCameraWidgetsTest, AFullStoreWhileACellRecordsShowsTheLocalAlarm) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  PlatformTest::CTempFolder folder;
  CStorageFolderQuestion::SetDisks({folder.Sub("gone")});  // its room cannot be asked: no disk has room
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  pView->OpenAll();
  NCL::Preview* pPreview = pView->Grid()->Controller().Cell(0).pPreview;
  ASSERT_NE(nullptr, pPreview);
  // The recording is started at the store itself with the cell's stream. Going through the cell's
  // button would bring in the question for a folder, which is not the subject here.
  store.StartRecord(pPreview);
  store.CheckDisk();  // the monitor's tick, on this thread instead of waiting 10 s for it
  EXPECT_TRUE(store.IsStorageFull());
  EXPECT_TRUE(StorageTest::WaitUntil([&] { return pView->Status()->PendingAlarms() > 0; }, 60))
      << "the message reaches the view by a queued call";
  EXPECT_EQ(NvrShell::LanguageText("IDS_LOCALALARM").toStdString() + ": " +
                NvrShell::LanguageText("IDS_NOTENOUGHDISKSPACE").toStdString(),
            pView->Status()->RefreshAlarmLine(1).strText);
  // The recording ends while the cell's stream still exists, and the disks are cleared after it,
  // so that neither reaches the next test.
  store.StopRecord(pPreview);
  CStorageFolderQuestion::SetDisks({});
}

TEST_F(CCameraWidgetsTest, AnOpenedPlaybackViewSilencesTheCellsUntilItGoes) {
  // Becomes null by itself when the dialog is destroyed, also when its owner takes it along. The
  // hook relies on this to make one dialog and show the same one again on a second click.
  QPointer<QDialog> pPlayback;
  CameraShell::CameraDialogs().fnRemotePlayback = [&pPlayback](NCL::DVSADevice&, QWidget* pOwner) {
    if (pPlayback == nullptr) pPlayback = new QDialog(pOwner);
    pPlayback->show();
    return 1;
  };
  // Declared after pPlayback and so destroyed before it: the hook, which refers to that pointer,
  // is gone before the pointer is. The playback flag is also reset here in case the test ends
  // early.
  struct tagRestore {
    ~tagRestore() {
      CameraShell::CameraDialogs().fnRemotePlayback = nullptr;
      NvrCommon::SetPlaybackActive(false);
    }
  } restore;
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  pView->OpenAll();
  grid.CellButton(2, 1104);
  ASSERT_TRUE(grid.Controller().Cell(2).bSound);
  ASSERT_NE(nullptr, pView->ToolButton(3000));
  pView->ToolButton(3000)->click();
  EXPECT_TRUE(NvrCommon::IsPlaybackActive());
  EXPECT_FALSE(grid.Controller().Cell(2).bSound);
  EXPECT_FALSE(grid.Cell(2)->Button(1104)->isChecked());
  // The live sound button waits while the view is there, also after it was shown again.
  grid.CellButton(2, 1104);
  EXPECT_FALSE(grid.Controller().Cell(2).bSound);
  pView->ToolButton(3000)->click();
  EXPECT_TRUE(NvrCommon::IsPlaybackActive());
  // Other values of the message change nothing.
  pView->OnPlaybackViewOpened(0, nullptr);
  EXPECT_TRUE(NvrCommon::IsPlaybackActive());
  // Destroying the view is what clears the flag; nothing else is called in between. The sound
  // button of the cells works again from then on.
  delete pPlayback.data();
  EXPECT_FALSE(NvrCommon::IsPlaybackActive());
  grid.CellButton(2, 1104);
  EXPECT_TRUE(grid.Controller().Cell(2).bSound);
}

TEST_F(CCameraWidgetsTest, TheCellsSecondLineNamesTheButtonUnderTheMouse) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  pView->OpenAll();
  NvrShell::CLiveCellWidget& cell = *pView->Grid()->Cell(0);
  QLabel* pPrompt = cell.PromptLine();
  ASSERT_NE(nullptr, pPrompt);
  EXPECT_FALSE(pPrompt->isHidden());
  // The two lines lie under the picture, the help text at the bottom.
  EXPECT_EQ(cell.height() - 30, cell.Player()->height());
  EXPECT_EQ(cell.height() - 14, pPrompt->y());
  const struct {
    int nButton;
    const char* pszText;
  } kCases[] = {{1100, "Contrast up"}, {1103, "Brightness down"}, {1105, "Start or stop the local recording"},
                {1106, "Snapshot"},    {1107, "Close the preview"}};
  for (const auto& c : kCases) {
    // The event is sent straight to the button, since offscreen there is no mouse pointer that
    // could move onto it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cell.Button(c.nButton), &enter);
    EXPECT_EQ(QString(c.pszText), pPrompt->text()) << c.nButton;
  }
  // A move over the picture empties the line; the same button then shows its text again.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(cell.Player(), &move);
  EXPECT_TRUE(pPrompt->text().isEmpty());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(cell.Button(1107), &enter);
  EXPECT_EQ(QString("Close the preview"), pPrompt->text());
  // The NVR grid has no second line.
  NvrShell::CLiveGridWidget plain;
  EXPECT_TRUE(plain.Cell(0)->PromptLine()->isHidden());
}

TEST_F(CCameraWidgetsTest, ToolBarButtonsShowTheirSkinPicturesAndTheLogoWaitsHidden) {
  CameraShell::CCameraMainView* pView = LogIn({113, 1});
  ASSERT_NE(nullptr, pView);
  const QColor kPressed(0, 70, 140), kNormal(20, 110, 200), kHover(70, 160, 240), kDisabled(150, 150, 150);
  // Gives the colour of one point of a button's picture at 32 by 32 in the wanted mode. A missing
  // button or picture gives an invalid colour, which equals none of the expected ones, so the
  // check fails without touching a null pointer.
  const auto colourOf = [pView](int32_t nId, QPoint point, QIcon::Mode eMode) {
    QPushButton* pButton = pView->ToolButton(nId);
    if (pButton == nullptr || pButton->icon().isNull()) return QColor();
    return pButton->icon().pixmap(QSize(32, 32), eMode).toImage().pixelColor(point);
  };
  // A point inside each button's glyph.
  const struct {
    int32_t nId;
    QPoint point;
    QIcon::Mode eMode;
    QColor colour;
  } kCases[] = {{1000, {21, 15}, QIcon::Normal, kNormal},  {1000, {21, 15}, QIcon::Active, kHover},
                {1000, {21, 15}, QIcon::Disabled, kDisabled}, {1001, {15, 10}, QIcon::Normal, kNormal},
                {1002, {15, 15}, QIcon::Normal, kNormal},  {3000, {12, 15}, QIcon::Normal, kNormal},
                {1010, {4, 15}, QIcon::Normal, kNormal},   {7118, {25, 15}, QIcon::Normal, kNormal},
                {1004, {6, 6}, QIcon::Normal, kNormal}};
  for (const auto& c : kCases) EXPECT_EQ(c.colour, colourOf(c.nId, c.point, c.eMode)) << c.nId << " mode " << c.eMode;
  // Outside the glyph the mask leaves the picture clear.
  EXPECT_EQ(0, colourOf(1000, {0, 0}, QIcon::Normal).alpha());
  // While a talk runs the talk button shows its pressed picture as its normal one.
  pView->ToolButton(1001)->setChecked(true);
  EXPECT_EQ(kPressed, colourOf(1001, {15, 10}, QIcon::Normal));
  pView->ToolButton(1001)->setChecked(false);
  EXPECT_EQ(kNormal, colourOf(1001, {15, 10}, QIcon::Normal));
  // A button held down shows its pressed picture until it is let go.
  QTest::mousePress(pView->ToolButton(1004), Qt::LeftButton);
  EXPECT_EQ(kPressed, colourOf(1004, {6, 6}, QIcon::Normal));
  QTest::mouseRelease(pView->ToolButton(1004), Qt::LeftButton);
  EXPECT_EQ(kNormal, colourOf(1004, {6, 6}, QIcon::Normal));

  QLabel* pLogo = pView->Logo();
  ASSERT_NE(nullptr, pLogo);
  EXPECT_TRUE(pLogo->isHidden());
  EXPECT_EQ(QSize(80, 34), pLogo->pixmap().size());
  // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge. On a
  // bar 1000 pixels wide the logo's last column is 996 and 3 pixels remain free.
  EXPECT_EQ(pView->ToolBar()->width() - 3, pLogo->geometry().right() + 1);
}

TEST_F(CCameraWidgetsTest, AChannelAnotherCellShowsIsRefusedAndStaysWhereItIs) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  pView->OpenTreeItem(TreeItem(*pView, 0));
  ASSERT_EQ(0, grid.Controller().CellOfChannel(0));
  ASSERT_TRUE(grid.Controller().IsPreviewing(0));
  grid.SelectCell(1);
  m_vecMessages.clear();
  m_fake.ClearCalls();
  // Cell 1 is selected while channel 0 runs in cell 0. With neither a disconnect nor a connect
  // recorded, the refusal must come before any stream is touched.
  pView->OpenTreeItem(TreeItem(*pView, 0));
  ASSERT_FALSE(m_vecMessages.empty());
  EXPECT_EQ(NvrShell::LanguageText("IDS_CHOPENEDTOCLOSE"), m_vecMessages.front());
  EXPECT_EQ(0, grid.Controller().CellOfChannel(0));
  EXPECT_TRUE(grid.Controller().IsPreviewing(0));
  EXPECT_FALSE(grid.Controller().IsPreviewing(1));
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_RealStreamDisconnect").empty());
  EXPECT_TRUE(m_fake.CallsOf("KestoCIU_RealStreamConnect").empty());
}

// The release hook is a plain function pointer and cannot carry an object, so the count is a
// global. It is atomic, so it may also be raised from another thread than the one that reads it.
std::atomic<int> g_nDrawingReleases{0};
void CountDrawingRelease() { ++g_nDrawingReleases; }

TEST_F(CCameraWidgetsTest, ClosingCellsReleasesThePlayersDrawingResources) {
  CameraShell::SetPlayerDrawingRelease(&CountDrawingRelease);
  struct tagCase {
    const char* pszWay;
    std::function<void(CameraShell::CCameraMainView&)> fnClose;
  };
  const std::vector<tagCase> vecCases{
      {"close button", [](CameraShell::CCameraMainView& view) { view.Grid()->CellButton(0, 1107); }},
      {"Close All", [](CameraShell::CCameraMainView& view) { view.findChild<QPushButton*>("CloseAll")->click(); }},
  };
  for (const tagCase& stCase : vecCases) {
    CameraShell::CCameraMainView* pView = LogIn({113, 4});
    ASSERT_NE(nullptr, pView) << stCase.pszWay;
    pView->OpenAll();
    ASSERT_TRUE(pView->Grid()->Controller().IsPreviewing(0)) << stCase.pszWay;
    // The counter runs on over both cases, so each one compares with its own starting value. The
    // release is waited for, as it need not be done when the close returns.
    const int nBefore = g_nDrawingReleases.load();
    stCase.fnClose(*pView);
    EXPECT_FALSE(pView->Grid()->Controller().IsPreviewing(0)) << stCase.pszWay;
    EXPECT_TRUE(QTest::qWaitFor([&] { return g_nDrawingReleases.load() > nBefore; }, 60000)) << stCase.pszWay;
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
  }
  // Taken out again, since the hook is process-wide and later tests close cells too.
  CameraShell::SetPlayerDrawingRelease(nullptr);
}

TEST_F(CCameraWidgetsTest, FullScreenShowsThePictureAloneOnBlack) {
  CameraShell::CCameraMainView* pView = LogIn({113, 4});
  ASSERT_NE(nullptr, pView);
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  NvrShell::CLiveCellWidget& cell = *grid.Cell(0);
  const QColor normal(0xE6, 0xE6, 0xE6);
  EXPECT_EQ(normal, grid.palette().color(QPalette::Window));
  EXPECT_TRUE(cell.Button(1107)->isVisibleTo(&cell));
  pView->ToggleFullScreen();
  ASSERT_TRUE(pView->IsFullScreen());
  EXPECT_EQ(QColor(Qt::black), grid.palette().color(QPalette::Window));
  for (int nId = 1100; nId <= 1107; ++nId) EXPECT_FALSE(cell.Button(nId)->isVisibleTo(&cell)) << nId;
  // Only the cell's direct children are looked at, which are its own text lines; labels deeper
  // inside other widgets do not count.
  for (QLabel* pLine : cell.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_FALSE(pLine->isVisibleTo(&cell));
  }
  pView->LeaveFullScreen();
  ASSERT_FALSE(pView->IsFullScreen());
  EXPECT_EQ(normal, grid.palette().color(QPalette::Window));
  for (int nId = 1100; nId <= 1107; ++nId) EXPECT_TRUE(cell.Button(nId)->isVisibleTo(&cell)) << nId;
  EXPECT_TRUE(cell.PromptLine()->isVisibleTo(&cell));
}


// The same picture, pixel for pixel (masked pixels compare by their clear alpha).
bool SamePicture(const QPixmap& shown, const QPixmap& skin) {
  // Two null pictures are not the same here, or a skin that failed to load would pass against a
  // button without an icon.
  if (shown.isNull() || skin.isNull() || shown.size() != skin.size()) return false;
  // QImage also compares the format, so both sides are brought to one format first; otherwise
  // equal pixels stored differently would count as a difference.
  return shown.toImage().convertToFormat(QImage::Format_ARGB32) == skin.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The cells' buttons and the PTZ panel's buttons show the camera skin's pictures, each the one
// of its strip for its state: a cell's sound button its on picture while on, a speed flag its
// filled picture below the chosen speed.
TEST_F(CCameraWidgetsTest, TheCellsAndThePtzPanelShowTheCamerasSkinPictures) {
  CameraShell::CCameraMainView* pView = LogIn({114, 1});
  ASSERT_NE(nullptr, pView);
  const QPixmap cellStrip = CameraShell::LoadSkinBitmap("IDB_PREVIEW_TOOLBAR");
  ASSERT_FALSE(cellStrip.isNull());
  const auto cellPicture = [&](int32_t nIndex) { return CameraShell::SkinPicture(cellStrip, 32, nIndex); };
  NvrShell::CLiveCellWidget& cell = *pView->Grid()->Cell(3);
  // The strip holds four pictures per button in the order of the ids, so a button's group starts
  // at (id - 1100) * 4. The normal picture of 1103 is 3 * 4 + 3 = 15 and that of 1107 is 7 * 4 + 3
  // = 31. The sound button 1104 shows 19 while off and 16 while on.
  const struct {
    int32_t nId;
    QIcon::Mode eMode;
    QIcon::State eState;
    int32_t nPicture;
  } kCells[] = {{1100, QIcon::Normal, QIcon::Off, 3},   {1100, QIcon::Active, QIcon::Off, 2},
                {1100, QIcon::Disabled, QIcon::Off, 0}, {1103, QIcon::Normal, QIcon::Off, 15},
                {1104, QIcon::Normal, QIcon::Off, 19},  {1104, QIcon::Normal, QIcon::On, 16},
                {1104, QIcon::Disabled, QIcon::On, 19}, {1105, QIcon::Normal, QIcon::On, 20},
                {1107, QIcon::Normal, QIcon::Off, 31}};
  for (const auto& c : kCells) {
    SCOPED_TRACE(c.nId);
    const QIcon icon = cell.Button(c.nId)->icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(SamePicture(icon.pixmap(QSize(32, 30), c.eMode, c.eState), cellPicture(c.nPicture))) << c.nPicture;
  }

  CameraShell::CCameraPtzPanelWidget& panel = *pView->PtzPanel();
  // In the strips of the direction buttons the normal picture is the first of its group, unlike in
  // the cells' strip. The places do not follow the ids: 1202 is at 4 while 1230 is at 8 and 1229
  // at 28. For the speed flags 0 is filled and 1 empty, so at the start the flags up to 1210 are
  // filled.
  const struct {
    int32_t nId;
    const char* pszStrip;
    int32_t nWidth;
    int32_t nPicture;
  } kPtz[] = {{1200, "IDB_PTZ_HBTNS", 30, 0}, {1202, "IDB_PTZ_HBTNS", 30, 4}, {1201, "IDB_PTZ_VBTNS", 30, 0},
              {1203, "IDB_PTZ_VBTNS", 30, 4}, {1204, "IDB_PTZ_CENTER", 30, 0}, {1205, "IDB_PTZ_SPEED", 22, 0},
              {1217, "IDB_PTZ_MBTNS", 28, 0}, {1216, "IDB_PTZ_MBTNS", 28, 4}, {1222, "IDB_PTZ_SBTNS", 25, 0},
              {1230, "IDB_PTZ_SBTNS", 25, 8}, {1229, "IDB_PTZ_SBTNS", 25, 28}, {1309, "IDB_PTZ_SBTNS", 25, 32},
              {1206, "IDB_SPEED_FLAG", 10, 0}, {1210, "IDB_SPEED_FLAG", 10, 0}, {1211, "IDB_SPEED_FLAG", 10, 1}};
  for (const auto& c : kPtz) {
    SCOPED_TRACE(c.nId);
    const QPixmap strip = CameraShell::LoadSkinBitmap(c.pszStrip);
    const QPixmap picture = CameraShell::SkinPicture(strip, c.nWidth, c.nPicture);
    ASSERT_FALSE(picture.isNull());
    const QIcon icon = panel.Button(c.nId)->icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(SamePicture(icon.pixmap(picture.size()), picture));
    EXPECT_TRUE(panel.Button(c.nId)->text().isEmpty());
  }
  // The chosen speed moves the filled flags (the panel takes clicks once a stream is shown).
  pView->OpenTreeItem(TreeItem(*pView, 0));
  ASSERT_TRUE(panel.isEnabled());
  // Chooses the second flag as the speed: 1206 below it stays filled and 1208 above it must show
  // the empty picture.
  panel.Button(1207)->click();
  const QPixmap flags = CameraShell::LoadSkinBitmap("IDB_SPEED_FLAG");
  EXPECT_TRUE(SamePicture(panel.Button(1206)->icon().pixmap(QSize(10, 7)), CameraShell::SkinPicture(flags, 10, 0)));
  EXPECT_TRUE(SamePicture(panel.Button(1208)->icon().pixmap(QSize(10, 7)), CameraShell::SkinPicture(flags, 10, 1)));
  // A button held down shows its pressed picture until it is let go.
  const QPixmap pad = CameraShell::LoadSkinBitmap("IDB_PTZ_HBTNS");
  QTest::mousePress(panel.Button(1200), Qt::LeftButton);
  EXPECT_TRUE(SamePicture(panel.Button(1200)->icon().pixmap(QSize(30, 30)), CameraShell::SkinPicture(pad, 30, 1)));
  QTest::mouseRelease(panel.Button(1200), Qt::LeftButton);
  EXPECT_TRUE(SamePicture(panel.Button(1200)->icon().pixmap(QSize(30, 30)), CameraShell::SkinPicture(pad, 30, 0)));
}

// The side tab of a positioning camera in an English and a Russian session: its tabs, the PTZ
// panel's labels and the closed PTZ type box show their texts whole; every PTZ button's tool tip
// says in words what it does, and the tip that shows it is painted (not transparent: a black box
// on a screen without a compositor).
TEST_F(CCameraWidgetsTest, TheSideTabsTextsFitAndThePtzToolTipsAreReadable) {
  const std::string strModule = QUILLON_PATH;
  for (const char* pszFolder : {"Config_EN", "Config_RU"}) {
    SCOPED_TRACE(pszFolder);
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/" + pszFolder +
                                                  "/ChinesePRC.xml"));
    CameraShell::CCameraMainView* pView = LogIn({114, 1});
    ASSERT_NE(nullptr, pView);
    m_pWindow->resize(1366, 768);
    QTabWidget& tabs = *pView->SideTab();
    ASSERT_TRUE(tabs.isVisible());
    ASSERT_EQ(2, tabs.count());
    for (int i = 0; i < tabs.count(); ++i) {
      const QRect tab = tabs.tabBar()->tabRect(i);
      EXPECT_TRUE(tabs.tabBar()->rect().contains(tab)) << tabs.tabText(i).toStdString();
      // Lying inside the bar is not enough, as a tab squeezed to fit would cut its text, so its
      // width is also held against the width of the text.
      EXPECT_GE(tab.width(), tabs.tabBar()->fontMetrics().horizontalAdvance(tabs.tabText(i)))
          << tabs.tabText(i).toStdString();
    }
    CameraShell::CCameraPtzPanelWidget& panel = *pView->PtzPanel();
    ASSERT_NE(nullptr, panel.TypeBox());
    panel.SelectType(CameraCore::kPtzTraditional);
    ASSERT_TRUE(panel.Button(1217)->isVisibleTo(&panel));
    QComboBox& type = *panel.TypeBox();
    for (int i = 0; i < type.count(); ++i) {
      type.setCurrentIndex(i);
      QStyleOptionComboBox option;
      option.initFrom(&type);
      option.currentText = type.itemText(i);
      // Asks the style for the part of the closed box that is left for text once the frame and the
      // arrow are taken off. The full width of the box would hide a text that runs under the
      // arrow.
      const QRect text = type.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &type);
      EXPECT_GE(text.width(), type.fontMetrics().horizontalAdvance(type.itemText(i))) << type.itemText(i).toStdString();
      EXPECT_LE(type.geometry().right(), panel.width()) << type.itemText(i).toStdString();
    }
    // The loop ended on the last type. Entry 1 brings back the type selected before it, so that
    // the labels measured next are those of that type.
    type.setCurrentIndex(1);
    for (QLabel* pLabel : panel.findChildren<QLabel*>()) {
      if (!pLabel->isVisibleTo(&panel) || pLabel->text().isEmpty()) continue;
      EXPECT_LE(pLabel->sizeHint().width(), pLabel->width()) << pLabel->text().toStdString();
      EXPECT_LE(pLabel->geometry().right(), panel.width()) << pLabel->text().toStdString();
    }
    // Two or more letters in a row of any script, so Russian words count as well, while a tip made
    // of digits or signs fails.
    const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    for (QPushButton* pButton : panel.findChildren<QPushButton*>()) {
      EXPECT_TRUE(word.match(pButton->toolTip()).hasMatch())
          << pButton->objectName().toStdString() << ": " << pButton->toolTip().toStdString();
    }
  }
  // The tip of a skinned button, as the mouse would bring it up.
  CameraShell::CCameraPtzPanelWidget& panel = *m_pWindow->MainView()->PtzPanel();
  QPushButton* pUp = panel.Button(1201);
  ASSERT_FALSE(pUp->icon().isNull()) << "the skin's picture";
  QToolTip::showText(pUp->mapToGlobal(pUp->rect().center()), pUp->toolTip(), pUp);
  QWidget* pTip = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
      // The widget that shows tool tips is a private class of Qt without a public header, so it is
      // looked for by its class name among the top-level windows.
      if (pWidget->inherits("QTipLabel") && pWidget->isVisible()) pTip = pWidget;
    }
    return pTip != nullptr;
  }, 60000));
  const QImage picture = pTip->grab().toImage();
  // A point 3 pixels from the right edge at half height, in the margin beside the text, so that
  // the background is measured and not a letter.
  const QColor background = picture.pixelColor(picture.width() - 3, picture.height() / 2);
  EXPECT_EQ(255, background.alpha()) << "the tip paints its background";
  EXPECT_EQ(pTip->palette().color(QPalette::ToolTipBase).rgb(), background.rgb());
  QToolTip::hideText();
}

// The PTZ type box opens wide enough for its longest entry in every shipped language.
TEST_F(CCameraWidgetsTest, ThePtzTypeBoxShowsItsLongestEntryWhole) {
  const std::string strModule = QUILLON_PATH;
  for (const char* pszFolder : {"Config", "Config_TC", "Config_RU", "Config_EN"}) {
    SCOPED_TRACE(pszFolder);
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/" + pszFolder +
                                                  "/ChinesePRC.xml"));
    // The panel is made inside the loop, after the load, so its entries come from the language
    // under test. It needs no login, as the type box depends on the model alone.
    CameraShell::CCameraPtzPanelWidget panel(121);
    panel.resize(176, 460);
    panel.show();
    QComboBox* pBox = panel.TypeBox();
    ASSERT_NE(nullptr, pBox);
    ASSERT_EQ(3, pBox->count());
    pBox->showPopup();
    QAbstractItemView* pList = pBox->view();
    ASSERT_TRUE(QTest::qWaitFor([pList] { return pList->isVisible(); }, 60000));
    // The width the list's own items ask for: the widest text with the item's margins.
    EXPECT_GE(pList->viewport()->width(), pList->sizeHintForColumn(0));
    for (int i = 0; i < pBox->count(); ++i) {
      // Strictly wider than the text, because an item also needs room for its margins.
      EXPECT_GT(pList->visualRect(pBox->model()->index(i, 0)).width(),
                pList->fontMetrics().horizontalAdvance(pBox->itemText(i)))
          << pBox->itemText(i).toStdString();
    }
    pBox->hidePopup();
  }
}

}  // namespace
