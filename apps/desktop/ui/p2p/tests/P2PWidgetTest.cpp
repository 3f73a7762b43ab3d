// The P2P and snapshot widgets offscreen: a P2P window's pane in the main window under the frame
// watch; the replay dialog's pickers, list, buttons and slider against the P2P device simulator,
// its picture area's full-screen switch, found files that arrive after the dialog is gone; the shell's replay command; the snapshot command's notice with its
// fade, its viewer and the viewer's refresh on a new snapshot.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QUrl>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "CImageButton.h"
#include "CItemTipDlg.h"
#include "COrvaneDlg.h"
#include "CP2PShell.h"
#include "CReplayDlg.h"
#include "CScreenItem.h"
#include "CShellObserver.h"
#include "CSnapDlg.h"
#include "CSnapTipsDlg.h"
#include "FolderHelpers.h"
#include "KestoQtTestApp.h"
#include "KestoQtTestApplication.h"
#include "KestoTestEnvironment.h"
#include "P2PTestKit.h"
#include "ShellIds.h"
#include "ShellInterfaces.h"
#include "ShellPaths.h"
#include "UiTestSupport.h"
#include "VexoPlayCommands.h"
#include "WindowKit.h"
#include "VexoTLVTypes.h"
#include "VexoWire.h"

namespace {

using DesktopTest::WaitUntil;
using KestoTest::ProcessEventsUntil;

class CTexts : public OrvaneUi::ITextSource {
 public:
  std::string Text(const std::string& strId) const override { return "<" + strId + ">"; }
};

VexoRecordTime Time(int32_t nYear, int32_t nMonth, int32_t nDay, int32_t nHour, int32_t nMinute, int32_t nSecond) {
  return VexoRecordTime{0, nYear, nMonth, nDay, nHour, nMinute, nSecond};
}

// A picture button of the shell carries the shipped <stem>_1, _2 and _3 pictures and shows them
// normally, while pressed and while the mouse is over it.
void ExpectThreeStatePictures(WindowKit::CImageButton* pButton, const std::string& strStem) {
  ASSERT_NE(pButton, nullptr) << strStem;
  for (int32_t n = 1; n <= 3; ++n) {
    const std::string strFile = strStem + "_" + std::to_string(n) + ".bmp";
    const QImage shipped(QString::fromStdString(OrvaneUi::BmpPath(strFile)));
    ASSERT_FALSE(shipped.isNull()) << strFile;
    EXPECT_EQ(pButton->Image(n).convertToFormat(QImage::Format_RGB32), shipped.convertToFormat(QImage::Format_RGB32))
        << strFile;
  }
  EXPECT_NE(pButton->Image(1), pButton->Image(2)) << strStem;
  EXPECT_NE(pButton->Image(1), pButton->Image(3)) << strStem;
  EXPECT_EQ(pButton->CurrentImage(), 1) << strStem;
  const QPointF inside(pButton->width() / 2.0, pButton->height() / 2.0);
  QEnterEvent enter(inside, inside, inside);
  QCoreApplication::sendEvent(pButton, &enter);
  EXPECT_EQ(pButton->CurrentImage(), 3) << strStem << ": mouse over";
  QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pButton, &press);
  EXPECT_EQ(pButton->CurrentImage(), 2) << strStem << ": pressed";
  // Take the press back outside the button, so that no command runs.
  const QPointF outside(-5, -5);
  QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pButton, &release);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(pButton, &leave);
  EXPECT_EQ(pButton->CurrentImage(), 1) << strStem << ": the mouse left";
}

class ReplayDialog : public P2PTest::CP2PFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    CP2PFixture::SetUp();
    m_settings.byChannels = 8;
    m_settings.dwPlaybackFrames = 0;
    m_settings.bRealTimePlayback = true;
    StartDevice();
    MakeCore();
    Device().State().SetRecordings(
        {P2PSim::CP2PSimState::MakeRecording("/rec/late.h264", 4, 9000, 1, Time(2024, 3, 1, 23, 50, 0), Time(2024, 3, 2, 0, 10, 0)),
         P2PSim::CP2PSimState::MakeRecording("/rec/morning.h264", 4, 9000, 4, Time(2024, 3, 1, 8, 5, 0), Time(2024, 3, 1, 8, 35, 0))});
  }
  void TearDown() override {
    m_pDialog.reset();
    m_pController.reset();
    CP2PFixture::TearDown();
  }
  void Open(int32_t nChannel) {
    m_pController = std::make_unique<Orvane::CReplayController>(
        Path().ReplayChannel(), m_player, [this](const std::string& strId) { return m_texts.Text(strId); },
        Orvane::ReplayTarget{P2PTest::kDeviceId, "admin", "admin", nChannel});
    m_pDialog = std::make_unique<OrvaneUi::CReplayDlg>(*m_pController, Path().ReplayListener(), m_texts);
    m_pDialog->show();
  }
  void SetHours(int nStartHour, int nStartMinute, int nEndHour, int nEndMinute) {
    m_pDialog->StartDate()->setDate(QDate(2024, 3, 1));
    m_pDialog->EndDate()->setDate(QDate(2024, 3, 1));
    m_pDialog->StartTime()->setTime(QTime(nStartHour, nStartMinute, 0));
    m_pDialog->EndTime()->setTime(QTime(nEndHour, nEndMinute, 0));
  }
  // Opens the dialog of channel 3, finds the morning's recording and plays it.
  void PlayMorningRecording() {
    Open(3);
    SetHours(8, 0, 8, 0);
    m_pDialog->Button(1155)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_pDialog->FileList()->topLevelItemCount() == 1; }));
    m_pDialog->FileList()->setCurrentItem(m_pDialog->FileList()->topLevelItem(0));
    m_pDialog->Button(1159)->click();
  }

  CTexts m_texts;
  std::unique_ptr<Orvane::CReplayController> m_pController;
  std::unique_ptr<OrvaneUi::CReplayDlg> m_pDialog;
};

// The five buttons are the shell's picture buttons (mouse_1 to mouse_3) with their captions.
TEST_F(ReplayDialog, TheButtonsShowTheShellsButtonPicturesAndTheirCaptions) {
  Open(3);
  const struct {
    int32_t nId;
    const char* pszCaption;
  } aCases[] = {{1155, "<IDS_FIND>"}, {1159, "<IDS_REPLAY>"}, {1160, "<IDS_PAUSE>"}, {1006, "<IDS_CONTINUE>"},
                {1161, "<IDS_STOP>"}};
  for (const auto& stCase : aCases) {
    WindowKit::CImageButton* pButton = m_pDialog->Button(stCase.nId);
    ASSERT_NE(pButton, nullptr) << stCase.nId;
    EXPECT_EQ(WindowKit::ControlId(pButton), stCase.nId);
    EXPECT_TRUE(pButton->HasCaption()) << stCase.nId;
    EXPECT_EQ(pButton->text().toStdString(), stCase.pszCaption);
    EXPECT_TRUE(pButton->isVisible()) << stCase.nId;
    ExpectThreeStatePictures(pButton, "mouse");
  }
  if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
    m_pDialog->grab().save(QString::fromUtf8(pszFolder) + "/remote-replay-buttons.png");
}

TEST_F(ReplayDialog, SearchListsTheFoundFilesWithTheirTextsAndLengths) {
  Open(3);
  EXPECT_EQ(m_pDialog->TypeBox()->count(), 5);
  EXPECT_EQ(m_pDialog->TypeBox()->currentIndex(), 0);
  EXPECT_EQ(m_pDialog->StartTime()->time(), QTime(0, 0, 0));
  EXPECT_EQ(m_pDialog->EndTime()->time(), QTime(23, 59, 59));
  EXPECT_EQ(m_pDialog->FileList()->headerItem()->text(3), "<IDS_FILE_TIME_LENGTH>");
  SetHours(0, 0, 23, 59);
  m_pDialog->Button(1155)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pDialog->FileList()->topLevelItemCount() == 2; }));
  const QTreeWidgetItem* pLate = m_pDialog->FileList()->topLevelItem(0);
  EXPECT_EQ(pLate->text(0), "1");
  EXPECT_EQ(pLate->text(1), "/rec/late.h264");
  EXPECT_EQ(pLate->text(2), "<IDS_RECORD_ALARM>");
  EXPECT_EQ(pLate->text(3), "1200");
  EXPECT_EQ(m_pDialog->FileList()->topLevelItem(1)->text(3), "1800");
  // A second search starts a new list.
  SetHours(8, 40, 8, 10);
  m_pDialog->TypeBox()->setCurrentIndex(1);
  m_pDialog->Button(1155)->click();
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_SEARCH_FILE_REQ).size() == 2; }));
  const auto vecValue = Received(VexoTLV::TLV_T_SEARCH_FILE_REQ)[1].vecValue;
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 4), 8u) << "channel 3: mask 8";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 8 + 16), 8u) << "start hour";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 8 + 20), 0u) << "start minute: not the picker's 40";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 36 + 16), 8u) << "end hour";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 36 + 20), 59u) << "end minute: not the picker's 10";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 64), 4u) << "item 1: normal recordings";
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pDialog->FileList()->topLevelItemCount() == 1; }));
  EXPECT_EQ(m_pDialog->FileList()->topLevelItem(0)->text(1), "/rec/morning.h264");
}

TEST_F(ReplayDialog, PlayPauseContinueStopAndTheSliderReachTheDevice) {
  ASSERT_NO_FATAL_FAILURE(PlayMorningRecording());
  EXPECT_EQ(m_pDialog->Slider()->maximum(), 1800);
  EXPECT_EQ(m_pDialog->LengthLabel()->text(), "00:30:00");
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(Orvane::DataSourceReplay::kReplayPort) >= 2; }));
  m_pDialog->Button(1160)->click();
  m_pDialog->Button(1006)->click();
  m_pDialog->Button(1161)->click();
  m_pDialog->Slider()->setValue(90);
  m_pDialog->OnSliderReleased();
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_PLAY_RECORD_REQ).size() == 6; }));
  const auto vecPlays = Received(VexoTLV::TLV_T_PLAY_RECORD_REQ);
  const std::vector<uint8_t> vecCommands = {VexoPlayCommand::kOpen,     VexoPlayCommand::kPlay, VexoPlayCommand::kPause,
                                            VexoPlayCommand::kContinue, VexoPlayCommand::kStop, VexoPlayCommand::kSeek};
  for (std::size_t i = 0; i < vecPlays.size(); ++i) EXPECT_EQ(vecPlays[i].vecValue[294], vecCommands[i]) << i;
  EXPECT_EQ(VexoWire::GetU32(vecPlays[5].vecValue.data() + 264), 90000u);
}

// The slider follows the playback as the device's frames report it, also from where a seek put
// it; the position label beside it says the same.
TEST_F(ReplayDialog, TheSliderAndItsLabelFollowThePlayback) {
  ASSERT_NO_FATAL_FAILURE(PlayMorningRecording());
  EXPECT_EQ(m_pDialog->Slider()->value(), 0);
  EXPECT_EQ(m_pDialog->PositionLabel()->text(), "00:00:00");
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pDialog->Slider()->value() >= 2; }))
      << "the slider stays at " << m_pDialog->Slider()->value() << " while the recording plays";
  const int nValue = m_pDialog->Slider()->value();
  EXPECT_EQ(m_pDialog->PositionLabel()->text(), QString::asprintf("00:00:%02d", nValue));
  // Held by the user, it stays where the user put it.
  m_pDialog->Slider()->setSliderDown(true);
  m_pDialog->Slider()->setValue(600);
  const std::size_t nFramesHeld = m_player.FrameCount(Orvane::DataSourceReplay::kReplayPort);
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return m_player.FrameCount(Orvane::DataSourceReplay::kReplayPort) >= nFramesHeld + 50; }));
  EXPECT_EQ(m_pDialog->Slider()->value(), 600);
  EXPECT_EQ(m_pDialog->PositionLabel()->text(), "00:10:00");
  // Released: the playback goes on from there, and the slider with it.
  m_pDialog->Slider()->setSliderDown(false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pDialog->Slider()->value() >= 602; }));
  EXPECT_LT(m_pDialog->Slider()->value(), 700);
  EXPECT_EQ(Received(VexoTLV::TLV_T_PLAY_RECORD_REQ).back().vecValue[294], VexoPlayCommand::kSeek);
}

TEST_F(ReplayDialog, ADoubleClickTogglesFullScreenAndBack) {
  Open(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pDialog->Preview()->isVisible(); }));
  const QRect rectDocked = m_pDialog->Preview()->geometry();
  const QPoint ptCentre = m_pDialog->Preview()->rect().center();
  auto doubleClick = [&] {
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(ptCentre), m_pDialog->Preview()->mapToGlobal(QPointF(ptCentre)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pDialog->Preview(), &event);
  };
  doubleClick();
  EXPECT_TRUE(m_pDialog->Preview()->IsFullScreen());
  EXPECT_TRUE(m_pDialog->Preview()->isWindow());
  EXPECT_EQ(m_pDialog->Preview()->geometry(), QGuiApplication::primaryScreen()->geometry());
  doubleClick();
  EXPECT_FALSE(m_pDialog->Preview()->IsFullScreen());
  EXPECT_FALSE(m_pDialog->Preview()->isWindow());
  EXPECT_EQ(m_pDialog->Preview()->geometry(), rectDocked);
}

TEST_F(ReplayDialog, PlayWithoutASelectionSendsNothing) {
  Open(0);
  // The message box is modal: answer it as soon as it shows.
  QTimer::singleShot(0, [] {
    ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; });
    if (QWidget* pBox = QApplication::activeModalWidget()) pBox->close();
  });
  m_pDialog->Button(1159)->click();
  EXPECT_EQ(m_pDialog->Slider()->maximum(), 0);
  EXPECT_TRUE(Received(VexoTLV::TLV_T_PLAY_RECORD_REQ).empty());
}

TEST_F(ReplayDialog, FilesPostedBeforeTheDialogWentAreDroppedOnTheUiThread) {
  Open(0);
  // A library thread reports a file; the dialog goes before the UI thread takes it.
  std::thread library([&] {
    Path().ReplayListener().OnRemoteFileFound("/rec/x.h264", 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0);
  });
  library.join();
  m_pDialog.reset();
  m_pController.reset();
  QApplication::processEvents();
  // And with no dialog at all the listener takes files without a sink.
  Path().ReplayListener().OnRemoteFileFound("/rec/y.h264", 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0);
  QApplication::processEvents();
  // A dialog opened later starts with an empty list.
  Open(0);
  QApplication::processEvents();
  EXPECT_EQ(m_pDialog->FileList()->topLevelItemCount(), 0);
}

TEST_F(ReplayDialog, TheShellRunsTheDialogOnlyForAP2PWindow) {
  OrvaneUi::CP2PShell shell(Core(), Path(), m_texts, m_folder.Path(), m_clock);
  Bind(4, 2);
  bool bShown = false;
  shell.SetReplayShownHook([&](OrvaneUi::CReplayDlg& dialog) {
    bShown = dialog.isVisible() && shell.OpenReplay() == &dialog;
    // Its own Close button ends it.
    auto* pClose = qobject_cast<QAbstractButton*>(
        WindowKit::FindChildControl(&dialog, OrvaneUi::CReplayDlg::kCloseButton));
    if (pClose == nullptr) {
      ADD_FAILURE() << "no Close button";
      dialog.reject();
      return;
    }
    EXPECT_TRUE(pClose->isVisible());
    EXPECT_EQ(pClose->text().toStdString(), m_texts.Text("IDS_QUIT"));
    pClose->click();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the Close button left the dialog open";
      dialog.reject();
    }
  });
  EXPECT_TRUE(shell.RemoteReplay(4));
  EXPECT_TRUE(bShown);
  EXPECT_EQ(shell.OpenReplay(), nullptr);
  const auto vecLogins = Received(VexoTLV::TLV_T_LOGIN_REQ);
  ASSERT_FALSE(vecLogins.empty());
  EXPECT_EQ(vecLogins.back().vecValue[64], 2) << "record login";
  EXPECT_EQ(VexoWire::GetU32(vecLogins.back().vecValue.data() + 60), 4u) << "device channel 2: mask 4";
  ASSERT_TRUE(WaitUntil([&] { return Device().ConnectionCount() == 0; })) << "closing stops the channel";
  bShown = false;
  Orvane::ChannelRecord stAdapter;
  stAdapter.m_strIp = "127.0.0.1";
  stAdapter.m_nPort = 5050;
  Core().Slots().Set(5, stAdapter);
  EXPECT_FALSE(shell.RemoteReplay(5));
  EXPECT_FALSE(shell.RemoteReplay(-1));
  EXPECT_FALSE(bShown);
}

TEST_F(ReplayDialog, ThePanelsPadAndRestartGoToTheSelectedWindowsChannel) {
  OrvaneUi::CP2PShell shell(Core(), Path(), m_texts, m_folder.Path(), m_clock);
  OrvaneUi::ShellState state;
  state.bUiLocked = false;
  UiTest::CFakeView view;
  OrvaneUi::ControlPanelOptions options;
  options.bStartWatchdog = false;
  options.strProgramFolder = m_folder.Path();
  OrvaneUi::CControlPanelController panel(Core(), state, view, shell, m_texts, options);
  shell.Attach(panel);
  Core().Engine().StartReconnectWorker();
  Bind(11, 2);
  ASSERT_EQ(Core().Engine().ConnectWindow(11), 0);
  view.m_nSelected = 11;
  // A window without its picture sends nothing.
  panel.OnCommand(OrvaneUi::kBtnPtzUp);
  view.m_mapVideo[11] = true;
  const struct {
    int32_t nButton;
    uint8_t byCommand;
  } aButtons[] = {{OrvaneUi::kBtnPtzUp, 9},
                  {OrvaneUi::kBtnPtzDown, 10},
                  {OrvaneUi::kBtnPtzLeft, 11},
                  {OrvaneUi::kBtnPtzRight, 12},
                  {OrvaneUi::kBtnPtzStop, 0}};
  for (const auto& button : aButtons) panel.OnCommand(button.nButton);
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ).size() == 5; }));
  const auto vecReceived = Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(vecReceived[i].vecValue[5], aButtons[i].byCommand) << i;
    EXPECT_EQ(VexoWire::GetU32(vecReceived[i].vecValue.data() + 8), 4u) << "speed";
  }
  // 1012: a new channel, connected again by the window's reconnect.
  const auto pOld = Path().Channel(11);
  panel.OnCommand(OrvaneUi::kBtnReopenP2P);
  EXPECT_NE(Path().Channel(11), pOld);
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_LOGIN_REQ).size() >= 2; }))
      << Received(VexoTLV::TLV_T_LOGIN_REQ).size();
}

// A P2P window's pane in the program's main window, over the core, the P2P path and the P2P
// device simulator: the frame watch is driven by the test (the core's worker threads are off).
class P2PLivePane : public P2PTest::CP2PFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    CP2PFixture::SetUp();
    StartDevice();
    m_observer.Forward(&m_shell);
    MakeCore();
    OrvaneUi::COrvaneDlg::Options options;
    options.stPanel.bStartWatchdog = false;
    options.stPanel.strProgramFolder = m_folder.Path();
    options.rectDesktop = QRect(0, 0, 1366, 768);
    m_pMain = std::make_unique<OrvaneUi::COrvaneDlg>(Core(), m_state, m_texts, m_dialogs, &m_shell, options);
    m_shell.Attach(m_pMain.get());
    m_pMain->Initialise();
    m_pMain->show();
    Bind(0, 2);
  }
  void TearDown() override {
    m_shell.Detach();
    m_pMain.reset();
    CP2PFixture::TearDown();
    m_observer.Forward(nullptr);
  }

  OrvaneUi::CScreenItem& Pane() { return *m_pMain->Grid()->Item(0); }
  std::string LineText() {
    return Pane().LinkLine()->isHidden() ? std::string() : Pane().LinkLine()->text().toStdString();
  }
  bool TipShown() { return !Pane().TipDialog()->isHidden(); }
  bool PaneIsLive() { return Pane().IsVideoOn() && !Pane().Surface()->isHidden() && LineText().empty() && !TipShown(); }
  bool PaneSays(const std::string& strId) {
    return !Pane().IsVideoOn() && Pane().Surface()->isHidden() && LineText() == "<" + strId + ">";
  }
  // Frame watch passes until the pane is marked (and the engine holds the picture in the state
  // given, if one is); how many it took.
  int32_t PassesUntilMarked(const std::string& strId, int32_t nPicture = -1) {
    int32_t nPasses = 0;
    ProcessEventsUntil([&] {
      if (PaneSays(strId) && (nPicture < 0 || Core().Engine().Picture(0) == nPicture)) return true;
      Core().Engine().FrameWatchPass();
      ++nPasses;
      return false;
    });
    return nPasses;
  }

  OrvaneUi::CShellObserver m_shell;
  OrvaneUi::ShellState m_state;
  UiTest::CFakeTexts m_texts;
  UiTest::CFakeDialogs m_dialogs;
  std::unique_ptr<OrvaneUi::COrvaneDlg> m_pMain;
};

// A P2P camera whose channel stays up but that stops sending is marked "No signal" over a cleared
// picture with the reconnect countdown after the frame watch's quiet time, never while frames
// come; its next frame brings the video back. One whose channel comes up and never sends is
// marked too.
TEST_F(P2PLivePane, AP2PCameraThatStopsSendingSaysNoSignalUntilItsNextFrame) {
  ASSERT_EQ(0, Core().Engine().ConnectWindow(0));
  // The reconnects run as in the program (the pane's countdown asks for them too).
  Core().Engine().StartReconnectWorker();
  ASSERT_TRUE(ProcessEventsUntil([&] { return PaneIsLive(); })) << LineText();
  for (int32_t i = 0; i < 2 * Orvane::CChannelEngine::kQuietPasses; ++i) {
    const std::size_t nFrames = m_player.FrameCount(0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_player.FrameCount(0) > nFrames; }));
    Core().Engine().FrameWatchPass();
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return true; }));
  EXPECT_TRUE(PaneIsLive()) << LineText();

  Device().Faults().bSilentPreview = true;
  // The countdown's reconnect stops the silent channel and starts it again: logged in anew, the
  // pane stays marked while nothing comes. A frame that was on its way when the camera fell
  // silent can make the picture live again after the watch marked it; the reconnect then rightly
  // leaves the window as it is, and the watch marks it again once such frames are through.
  bool bRestarted = false;
  for (int32_t nAttempt = 0; nAttempt < 50 && !bRestarted; ++nAttempt) {
    SCOPED_TRACE("attempt " + std::to_string(nAttempt));
    const int32_t nPasses = PassesUntilMarked("IDS_NO_SIGNAL", Orvane::ePictureNoSignal);
    ASSERT_TRUE(PaneSays("IDS_NO_SIGNAL")) << LineText();
    EXPECT_GE(nPasses, Orvane::CChannelEngine::kQuietPasses);
    EXPECT_TRUE(TipShown());
    Core().Engine().StartReconnect(0);
    ASSERT_TRUE(Core().Engine().WaitReconnectsIdle(60000));
    bRestarted = Core().Engine().Picture(0) != Orvane::ePictureLive;
  }
  ASSERT_TRUE(bRestarted) << "the reconnect never restarted the silent channel";
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_LOGIN_REQ).size() >= 2; }))
      << Received(VexoTLV::TLV_T_LOGIN_REQ).size();
  EXPECT_GE(PassesUntilMarked("IDS_NO_SIGNAL"), 0);
  EXPECT_TRUE(PaneSays("IDS_NO_SIGNAL")) << LineText();
  if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR")) {
    ProcessEventsUntil([] { return true; });
    m_pMain->grab().save(QString::fromUtf8(pszFolder) + "/p2p-pane-no-signal.png");
  }

  // Sending again, the camera is shown from its first frame, at the latest after the next
  // countdown's reconnect (a channel started while the camera was silent gets nothing).
  Device().Faults().bSilentPreview = false;
  Core().Engine().StartReconnect(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return PaneIsLive(); })) << LineText();
  // A reconnect that finds the picture back leaves the window streaming, not "connecting".
  ASSERT_TRUE(Core().Engine().WaitReconnectsIdle(60000));
  EXPECT_EQ(Orvane::eLinkStreaming, Core().Slots().Get(0).m_nLinkStatus);
}

using CSnapPlayer = DesktopTest::CSnapshotPlayer;

class SnapshotWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    DesktopTest::PinTimeZoneToUtc();
    Orvane::CreateFolders(m_folder.Sub("config"));
    m_pSecrets = std::make_unique<KestoPlatform::CSecretBox>(m_folder.Sub("key/secret.key"));
    Orvane::CoreOptions options = DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, *m_pSecrets);
    options.bStartAdapter = false;
    options.bRecordWriters = false;
    m_pCore = std::make_unique<Orvane::COrvaneCore>(options);
    m_pPath = std::make_unique<Orvane::CP2PPath>(Orvane::P2PPathServices{
        m_pCore->Slots(), m_pCore->Engine(), m_observer, m_player, m_pCore->ConfigPath("Config.xml"),
        m_pCore->Discovery()});
    m_pShell = std::make_unique<OrvaneUi::CP2PShell>(*m_pCore, *m_pPath, m_texts, m_folder.Path(), m_clock);
    Orvane::ChannelRecord stSlot;
    stSlot.m_strIp = "10.0.0.9";
    stSlot.m_strMAC = "AA-BB";
    stSlot.m_nPort = 5050;
    m_pCore->Slots().Set(kWindow, stSlot);
    m_pCore->Slots().StreamingWindows().Append(kWindow);
  }
  void TearDown() override {
    m_pShell.reset();
    m_pPath.reset();
    m_pCore.reset();
  }
  static constexpr int32_t kWindow = 2;

  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 3, 1, 9, 5, 7)};
  CSnapPlayer m_player;
  DesktopTest::CEventObserver m_observer;
  std::unique_ptr<KestoPlatform::CSecretBox> m_pSecrets;
  CTexts m_texts;
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  std::unique_ptr<Orvane::CP2PPath> m_pPath;
  std::unique_ptr<OrvaneUi::CP2PShell> m_pShell;
};

TEST_F(SnapshotWidgets, TheNoticeShowsTheNewPictureAtTheCornerAndFades) {
  EXPECT_EQ(m_pShell->Notice(), nullptr);
  m_pShell->Snapshot(kWindow);
  OrvaneUi::CSnapTipsDlg* pNotice = m_pShell->Notice();
  ASSERT_NE(pNotice, nullptr);
  const std::string strPath = m_folder.Sub("config/snap/20240301/AA-BB/AA-BB_20240301-090507-  0.bmp");
  EXPECT_EQ(pNotice->PathLabel()->text().remove(QChar(0x200B)).toStdString(), strPath);
  EXPECT_TRUE(pNotice->isVisible());
  EXPECT_TRUE(pNotice->TimerActive());
  EXPECT_FALSE(pNotice->PictureButton()->icon().isNull()) << "the picture file was read";
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(pNotice->geometry().bottomRight(), desktop.bottomRight());
  EXPECT_EQ(pNotice->Model().Opacity(), 31);
  pNotice->Tick();
  EXPECT_EQ(pNotice->Model().Opacity(), 61);
  EXPECT_NEAR(pNotice->windowOpacity(), 61 / 255.0, 0.01);
  EXPECT_EQ(DesktopTest::Rows(m_folder.Sub("config/db/snap/20240301/2.xml")).size(), 1u);
  // A snapshot of a window that shows nothing makes no notice row.
  m_pCore->Slots().StreamingWindows().RemoveAll(kWindow);
  m_pShell->Snapshot(kWindow);
  EXPECT_EQ(DesktopTest::Rows(m_folder.Sub("config/db/snap/20240301/2.xml")).size(), 1u);
}

// The viewer's previous, next and close buttons and the notice's close button carry their
// normal, pressed and mouse-over pictures.
TEST_F(SnapshotWidgets, TheViewerButtonsShowTheirPressedAndHoverPictures) {
  m_pShell->Snapshot(kWindow);
  OrvaneUi::CSnapTipsDlg* pNotice = m_pShell->Notice();
  ASSERT_NE(pNotice, nullptr);
  ExpectThreeStatePictures(dynamic_cast<WindowKit::CImageButton*>(pNotice->findChild<QWidget*>("close1009")), "close");
  pNotice->PictureButton()->click();
  OrvaneUi::CSnapDlg* pViewer = pNotice->Viewer();
  ASSERT_NE(pViewer, nullptr);
  const struct {
    int32_t nId;
    const char* pszStem;
  } aCases[] = {{1073, "prev"}, {1074, "next"}, {1009, "close"}};
  for (const auto& stCase : aCases) {
    ExpectThreeStatePictures(pViewer->Button(stCase.nId), stCase.pszStem);
    EXPECT_EQ(pViewer->Button(stCase.nId)->size(), QSize(24, 24)) << stCase.nId;
  }
  EXPECT_TRUE(pViewer->isVisible()) << "no press was taken as a click";
  if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR")) {
    QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
    QCoreApplication::sendEvent(pViewer->Button(1074), &enter);
    pViewer->grab().save(QString::fromUtf8(pszFolder) + "/snapshot-viewer-next-hovered.png");
  }
}

TEST_F(SnapshotWidgets, ThePictureOpensTheViewerWhichFollowsTheNextSnapshot) {
  m_pShell->Snapshot(kWindow);
  OrvaneUi::CSnapTipsDlg* pNotice = m_pShell->Notice();
  ASSERT_NE(pNotice, nullptr);
  pNotice->PictureButton()->click();
  OrvaneUi::CSnapDlg* pViewer = pNotice->Viewer();
  ASSERT_NE(pViewer, nullptr);
  EXPECT_TRUE(pViewer->isVisible());
  const std::string strFirst = pNotice->PathLabel()->text().remove(QChar(0x200B)).toStdString();
  EXPECT_EQ(pViewer->Model().CurrentPath(), strFirst);
  EXPECT_TRUE(pViewer->Link()->text().contains(QString::fromStdString(strFirst).toHtmlEscaped()));
  EXPECT_FALSE(pViewer->Picture()->pixmap().isNull());
  m_clock.Advance(60);
  m_pShell->Snapshot(kWindow);
  const std::string strSecond = pNotice->PathLabel()->text().remove(QChar(0x200B)).toStdString();
  EXPECT_NE(strSecond, strFirst);
  EXPECT_EQ(pViewer->Model().CurrentPath(), strSecond) << "the open viewer moves to the new snapshot";
  EXPECT_EQ(pViewer->Model().CurrentEndTime(), (DesktopTest::UtcTime(2024, 3, 1, 9, 6, 7)) * 1000);
  pViewer->OnPrevious();
  EXPECT_EQ(pViewer->Model().CurrentPath(), strFirst);
  pViewer->OnNext();
  EXPECT_EQ(pViewer->Model().CurrentPath(), strSecond);
}

}  // namespace

namespace {

// A private session bus (dbus-daemon), ended by its PID.
class CPrivateBus {
 public:
  CPrivateBus() {
    FILE* pPipe = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (pPipe == nullptr) return;
    char acAddress[512] = {};
    char acPid[32] = {};
    if (std::fgets(acAddress, sizeof acAddress, pPipe) != nullptr && std::fgets(acPid, sizeof acPid, pPipe) != nullptr) {
      m_strAddress = QString::fromUtf8(acAddress).trimmed();
      m_pid = static_cast<pid_t>(std::atoi(acPid));
    }
    pclose(pPipe);
  }
  ~CPrivateBus() {
    if (m_pid > 0) ::kill(m_pid, SIGTERM);
  }
  bool IsUp() const { return m_pid > 0 && !m_strAddress.isEmpty(); }
  const QString& Address() const { return m_strAddress; }

 private:
  QString m_strAddress;
  pid_t m_pid = -1;
};

// The file manager's ShowItems on the bus: records what it was given and answers.
class CFileManager : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "ShowItems") return false;
    m_message = message;
    connection.send(message.createReply());
    return true;
  }
  QDBusMessage m_message;
};

TEST(SnapshotLink, ShowsTheFileThroughTheFileManagerElseOpensItsFolder) {
  KestoTest::QtApplication();
  const std::string strPath = "/snap/2024 03/it's \"here\"; rm -rf x.bmp";
  std::vector<QUrl> vecOpened;
  auto fnOpen = [&](const QUrl& url) {
    vecOpened.push_back(url);
    return true;
  };
  // No bus: the folder opens.
  EXPECT_TRUE(OrvaneUi::CSnapDlg::ShowInFileManager(strPath, "no-such-bus", fnOpen));
  ASSERT_EQ(vecOpened.size(), 1u);
  EXPECT_EQ(vecOpened[0], QUrl::fromLocalFile("/snap/2024 03"));

  CPrivateBus bus;
  KESTO_NEEDS(bus.IsUp(), "dbus-daemon (package dbus)");
  // A bus without a file manager: the folder opens too.
  QDBusConnection caller = QDBusConnection::connectToBus(bus.Address(), "caller");
  ASSERT_TRUE(caller.isConnected());
  EXPECT_TRUE(OrvaneUi::CSnapDlg::ShowInFileManager(strPath, "caller", fnOpen));
  EXPECT_EQ(vecOpened.size(), 2u);
  // With one, the file goes to it as one argument, quotes and all, and nothing else opens.
  std::thread manager([&] {
    QDBusConnection service = QDBusConnection::connectToBus(bus.Address(), "manager");
    CFileManager fileManager;
    // The object before the name: once the name is seen, calls find the object.
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    QEventLoop loop;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fileManager.m_message.type() == QDBusMessage::InvalidMessage && std::chrono::steady_clock::now() < deadline) {
      loop.processEvents(QEventLoop::AllEvents, 10);
    }
    const QList<QVariant> args = fileManager.m_message.arguments();
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].toStringList(), QStringList{QUrl::fromLocalFile(QString::fromStdString(strPath)).toString()});
    service.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("manager");
  });
  ASSERT_TRUE(WaitUntil([&] {
    return caller.interface()->isServiceRegistered("org.freedesktop.FileManager1").value();
  }));
  EXPECT_TRUE(OrvaneUi::CSnapDlg::ShowInFileManager(strPath, "caller", fnOpen));
  manager.join();
  EXPECT_EQ(vecOpened.size(), 2u);
  QDBusConnection::disconnectFromBus("caller");
}

// The shell stands at the end of the program's chain of dialog factories: it runs the replay
// dialog and nothing else, so a user check that reaches it confirms nobody, and the dialogs it
// does not have open nothing.
TEST_F(SnapshotWidgets, TheShellConfirmsNoUserItDidNotCheck) {
  EXPECT_NE(m_pShell->UserCheck(), 1);
  m_pShell->DeviceManager();
  m_pShell->SystemSettings();
  m_pShell->LogQuery();
  m_pShell->QuickAdd(kWindow);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
