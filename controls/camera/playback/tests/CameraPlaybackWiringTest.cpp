// The camera control's tool bar opening its playback windows offscreen over the fake unit: the
// file management (1002) and remote playback (3000) buttons open the camera windows once each,
// remote playback only with right 6, the talk button mutes and restores the playback sound
// of the open remote playback window (message 1170), and an opened window silences the live
// cells (1154 to the main view) and is watched by the tool bar's Tab hook (1147).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CCameraCtlWindow.h"
#include "CCameraDevice.h"
#include "CCameraFileManagementDialog.h"
#include "CCameraMainView.h"
#include "CCameraRemotePlaybackDialog.h"
#include "CLiveGridWidget.h"
#include "CLoginForm.h"
#include "CameraDialogs.h"
#include "CameraPlaybackWindows.h"
#include "DeviceManager.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "NclTestSupport.h"
#include "PlaybackTestSections.h"
#include "PlaybackWindows.h"
#include "ControlUtilities.h"

namespace {

using CameraPlayback::CCameraFileManagementDialog;
using CameraPlayback::CCameraRemotePlaybackDialog;

class CCameraPlaybackWiringTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    CNclTest::SetUp();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(CAMERA_LANGUAGE_DIR) + "/Config_EN/ChinesePRC.xml"));
    DeviceHttpConfig stHttp{};
    stHttp.m_wCommandPort = 6001;
    m_fake.SetHttpConfig(stHttp);
    m_saved = CameraShell::CameraDialogs();
    CameraPlayback::WirePlaybackWindows(CameraShell::CameraDialogs());
  }
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    NvrCommon::SetDeviceOnline(false);
    CameraShell::CameraDialogs() = m_saved;
    NvrCommon::LanguageDoc::Unload();
    CNclTest::TearDown();
  }
  // A four-input camera with talk-back and storage; right 6 (remote playback) as given.
  CameraShell::CCameraMainView* LogIn(bool bPlaybackRight) {
    NclTest::tagLoginBlocks blocks(4);
    blocks.pDeviceInfo->BoardType = 113;
    blocks.pDeviceInfo->VoiceInChannels = 1;
    blocks.pStorage->Valid = 1;
    blocks.pStorage->Disk[2].Valid = 1;
    blocks.pUsers->User[0].UserRight.RemoteRight[1] = 1;                                // talk-back
    blocks.pUsers->User[0].UserRight.ChannelRight[7 - 2] = -1;                          // live view
    blocks.pUsers->User[0].UserRight.ChannelRight[6 - 2] = bPlaybackRight ? -1 : 0;   // playback
    blocks.Script(m_fake);
    NetEthStruct stNetwork{};
    stNetwork.Valid = 1;
    m_fake.SetConfigBlock(101, 0x4, stNetwork);
    m_fake.SetDataExistMask(0x1);
    m_pWindow = std::make_unique<CameraShell::CCameraCtlWindow>();
    m_pWindow->resize(1024, 700);
    m_pWindow->SetDeviceAddress("192.168.1.20");
    m_pWindow->SetConfigAddress("http://192.168.1.20");
    m_pWindow->show();
    m_pWindow->findChild<QPushButton*>("LoginButton")->click();
    CameraShell::CCameraMainView* pView = m_pWindow->MainView();
    if (pView != nullptr) {
      pView->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    }
    return pView;
  }
  template <typename TDialog>
  std::vector<TDialog*> Windows(CameraShell::CCameraMainView& view) {
    QApplication::processEvents();
    std::vector<TDialog*> vecWindows;
    for (TDialog* pDialog : view.findChildren<TDialog*>()) vecWindows.push_back(pDialog);
    return vecWindows;
  }

  CameraShell::tagCameraDialogs m_saved;
  std::vector<QString> m_vecMessages;
  std::unique_ptr<CameraShell::CCameraCtlWindow> m_pWindow;
};

TEST_F(CCameraPlaybackWiringTest, TheToolBarOpensEachCameraWindowOnce) {
  CameraShell::CCameraMainView* pView = LogIn(true);
  ASSERT_NE(nullptr, pView);
  ASSERT_NE(nullptr, pView->ToolButton(3000));
  pView->ToolButton(3000)->click();
  pView->ToolButton(3000)->click();
  const auto vecRemote = Windows<CCameraRemotePlaybackDialog>(*pView);
  ASSERT_EQ(1u, vecRemote.size());
  EXPECT_TRUE(vecRemote[0]->isVisible());
  EXPECT_EQ(1, vecRemote[0]->Channels().topLevelItemCount());
  pView->ToolButton(1002)->click();
  pView->ToolButton(1002)->click();
  const auto vecFiles = Windows<CCameraFileManagementDialog>(*pView);
  ASSERT_EQ(1u, vecFiles.size());
  EXPECT_TRUE(vecFiles[0]->isVisible());
  // A closed window is replaced by a new one at the next press.
  vecFiles[0]->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Windows<CCameraFileManagementDialog>(*pView).empty());
  pView->ToolButton(1002)->click();
  EXPECT_EQ(1u, Windows<CCameraFileManagementDialog>(*pView).size());
}

TEST_F(CCameraPlaybackWiringTest, RemotePlaybackNeedsTheRightOfSomeChannel) {
  CameraShell::CCameraMainView* pView = LogIn(false);
  ASSERT_NE(nullptr, pView);
  pView->ToolButton(3000)->click();
  EXPECT_TRUE(Windows<CCameraRemotePlaybackDialog>(*pView).empty());
  EXPECT_NE(nullptr, pView->findChild<QMessageBox*>(QStringLiteral("IDS_NORIGHT")));
}

TEST_F(CCameraPlaybackWiringTest, TheTalkButtonMutesAndRestoresThePlaybackSound) {
  CameraShell::CCameraMainView* pView = LogIn(true);
  ASSERT_NE(nullptr, pView);
  pView->ToolButton(3000)->click();
  const auto vecRemote = Windows<CCameraRemotePlaybackDialog>(*pView);
  ASSERT_EQ(1u, vecRemote.size());
  CCameraRemotePlaybackDialog& remote = *vecRemote[0];
  // A section of today, the day the window opens on.
  const std::string strDay = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
  m_fake.QueueSectionQueryAnswer(NvrPlaybackTest::Section((strDay + "000000").c_str(), (strDay + "235900").c_str()));
  remote.Button(586)->click();
  remote.Button(318)->click();
  ASSERT_EQ(1, remote.Controller().PlayState());
  remote.Button(240)->click();
  ASSERT_TRUE(remote.IsSoundOn());
  m_fake.ClearCalls();
  pView->ToggleTalk();
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_VoiceStreamConnect").size());
  EXPECT_FALSE(remote.IsSoundOn());
  EXPECT_TRUE(remote.IsTalkMuted());
  // The sound was switched off before the talk began.
  std::vector<std::string> vecNames;
  for (const NCL::tagCiuCall& call : m_fake.Calls()) vecNames.push_back(call.strFunction);
  const auto itStop = std::find(vecNames.begin(), vecNames.end(), "KestoCIU_StreamStopSound");
  const auto itTalk = std::find(vecNames.begin(), vecNames.end(), "KestoCIU_VoiceStreamConnect");
  ASSERT_NE(vecNames.end(), itStop);
  EXPECT_LT(itStop - vecNames.begin(), itTalk - vecNames.begin());
  remote.Button(240)->click();
  EXPECT_FALSE(remote.IsSoundOn()) << "inert during the talk";
  pView->ToggleTalk();
  EXPECT_TRUE(remote.IsSoundOn());
  EXPECT_FALSE(remote.IsTalkMuted());
  // A talk that does not start gives the sound back at once.
  m_fake.QueueResult("KestoCIU_VoiceStreamConnect", 20);
  pView->ToggleTalk();
  EXPECT_EQ(1u, m_vecMessages.size()) << "the failed start is reported";
  EXPECT_TRUE(remote.IsSoundOn());
  EXPECT_FALSE(remote.IsTalkMuted());
}

// The camera main view answers 1154 as the NVR's does: each opened playback window silences the
// live cells and marks playback active, so that a cell's sound button waits until the window
// goes; and its tool bar's hook forwards Tab and Shift+Tab inside the windows (1147).
TEST_F(CCameraPlaybackWiringTest, OpenedPlaybackWindowsSilenceTheCellsAndTakeTabThroughTheHook) {
  struct tagRestore {
    ~tagRestore() { NvrCommon::SetPlaybackActive(false); }
  } restore;
  NvrCommon::SetPlaybackActive(false);
  CameraShell::CCameraMainView* pView = LogIn(true);
  ASSERT_NE(nullptr, pView);
  ASSERT_NE(nullptr, pView->TabHook());
  NvrShell::CLiveGridWidget& grid = *pView->Grid();
  pView->OpenAll();
  grid.CellButton(1, 1104);
  ASSERT_TRUE(grid.Controller().Cell(1).bSound);

  // 1154 reaches the view's own handler: other values than 1 do nothing.
  EXPECT_EQ(0, pView->OnPlaybackOpened(0, 0));
  EXPECT_FALSE(NvrCommon::IsPlaybackActive());
  EXPECT_TRUE(grid.Controller().Cell(1).bSound);

  // Files: the window tells the view; the cell falls silent and its sound button waits.
  m_fake.ClearCalls();
  pView->ToolButton(1002)->click();
  const auto vecFiles = Windows<CCameraFileManagementDialog>(*pView);
  ASSERT_EQ(1u, vecFiles.size());
  QPointer<CCameraFileManagementDialog> pFiles = vecFiles[0];
  EXPECT_TRUE(NvrCommon::IsPlaybackActive());
  EXPECT_FALSE(grid.Controller().Cell(1).bSound);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamStopSound").size());
  grid.CellButton(1, 1104);
  EXPECT_FALSE(grid.Controller().Cell(1).bSound) << "the sound button waits while playback runs";
  EXPECT_TRUE(pView->TabHook()->IsWatched(pFiles));
  // Closing the window ends the mark; the sound button works again.
  pFiles->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(pFiles.isNull());
  EXPECT_FALSE(NvrCommon::IsPlaybackActive());
  grid.CellButton(1, 1104);
  EXPECT_TRUE(grid.Controller().Cell(1).bSound);

  // Remote playback: silenced again, and watched.
  m_fake.ClearCalls();
  pView->ToolButton(3000)->click();
  const auto vecRemote = Windows<CCameraRemotePlaybackDialog>(*pView);
  ASSERT_EQ(1u, vecRemote.size());
  CCameraRemotePlaybackDialog& remote = *vecRemote[0];
  EXPECT_TRUE(NvrCommon::IsPlaybackActive());
  EXPECT_FALSE(grid.Controller().Cell(1).bSound);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamStopSound").size()) << "muted once, not once per message";
  NvrShell::CDialogTabHook& hook = *pView->TabHook();
  EXPECT_TRUE(hook.IsWatched(&remote));

  // Tab on Play goes to the window, moves its focus and is used up; Shift+Tab goes back; another
  // key goes on as usual.
  remote.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&remote, 60000));
  QPushButton* pPlay = remote.Button(318);
  ASSERT_NE(nullptr, pPlay);
  pPlay->setFocus();
  ASSERT_EQ(pPlay, QApplication::focusWidget());
  const auto press = [&](Qt::Key eKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent key(QEvent::KeyPress, eKey, modifiers);
    return hook.eventFilter(QApplication::focusWidget(), &key);
  };
  EXPECT_FALSE(press(Qt::Key_A));
  EXPECT_EQ(pPlay, QApplication::focusWidget());
  EXPECT_TRUE(press(Qt::Key_Tab));
  QWidget* pNext = QApplication::focusWidget();
  EXPECT_NE(pPlay, pNext);
  EXPECT_TRUE(remote.isAncestorOf(pNext));
  EXPECT_TRUE(press(Qt::Key_Tab, Qt::ShiftModifier));
  EXPECT_EQ(pPlay, QApplication::focusWidget()) << "Shift+Tab goes back";
  // Off the list, the window is left alone; shown again, it is watched again.
  hook.RemoveHookWindow(&remote);
  EXPECT_FALSE(press(Qt::Key_Tab));
  EXPECT_EQ(pPlay, QApplication::focusWidget());
  pView->ToolButton(3000)->click();
  EXPECT_TRUE(hook.IsWatched(&remote));
  EXPECT_EQ(0, NvrShell::SendForwardMessage(pView, Qt::Key_Tab, 0)) << "the main view has no answer";
}

}  // namespace
