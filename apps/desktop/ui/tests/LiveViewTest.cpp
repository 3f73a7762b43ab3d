// The live view of a camera that is gone, through the program's real core and main window against
// the virtual device: a camera that stops sending, one whose link is lost and that comes back
// without sending at first, and one that swallows the requests for its streams. A pane says so
// over a cleared picture, and only a frame brings its video back. The frame watch is driven by
// the test (the core's worker threads are off); everything else runs as in the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <sys/stat.h>
#include <string>

#include "Brevan.h"
#include "CItemTipDlg.h"
#include "CLiveStreamService.h"
#include "COrvaneCore.h"
#include "COrvaneDlg.h"
#include "CScreenItem.h"
#include "CShellObserver.h"
#include "CVirtualDevice.h"
#include "DesktopTestSupport.h"
#include "MediaFrames.h"
#include "UiTestSupport.h"
#include "VirtualRecorder.h"
#include "WindowKit.h"

using namespace OrvaneUi;

namespace {

constexpr const char* kDevicePassword = "dev-pass-1";

class LiveViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::App();
    DesktopTest::PinTimeZoneToUtc();
    m_pDevice = DesktopTest::StartFourChannelRecorder(kDevicePassword, [this](DeviceSim::CVirtualDevice& device) {
      m_pLive = device.FindService<DeviceSim::CLiveStreamService>();
      if (m_pLive != nullptr) {
        m_pLive->SetSourceSettings([](uint32_t dwChannel, bool bMain) { return DesktopTest::SmallStream(dwChannel, bMain); });
        m_pLive->KeepSentFrames(true);
      }
    });
    ASSERT_NE(nullptr, m_pLive);
    ASSERT_NE(nullptr, m_pDevice);
    ASSERT_EQ(0, mkdir(m_folder.Sub("config").c_str(), 0700));
    ASSERT_TRUE(DesktopTest::WriteFile(
        m_folder.Sub("config/DeviceInfo.xml"),
        "<DeviceInfo><Device channel=\"1\" ip=\"127.0.0.1\" name=\"gate\" MAC=\"00-11-22-33-44-55\" "
        "userName=\"admin\" password=\"" + std::string(kDevicePassword) + "\" nPort=\"" +
            std::to_string(m_pDevice->GetPort()) + "\" nDevChannel=\"1\" nDevType=\"0\"/></DeviceInfo>"));

    Orvane::CoreOptions coreOptions =
        DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, m_secrets);
    coreOptions.bRecordWriters = false;
    coreOptions.bOnlineCheck = true;
    coreOptions.dwReconnectSpacingMs = 50;
    m_pCore = std::make_unique<Orvane::COrvaneCore>(coreOptions);
    COrvaneDlg::Options options;
    options.stPanel.bStartWatchdog = false;
    options.stPanel.strProgramFolder = m_folder.Path();
    options.rectDesktop = QRect(0, 0, 1366, 768);
    m_pDialog = std::make_unique<COrvaneDlg>(*m_pCore, m_state, m_texts, m_dialogs, &m_observer, options);
    m_observer.Attach(m_pDialog.get());
    m_pDialog->Initialise();
    m_pDialog->show();
  }

  void TearDown() override {
    Brevan_SetAttribute(kReplyTimeoutAttribute, 30000);
    m_pDialog.reset();
    m_pCore.reset();
    m_pDevice.reset();
  }

  CScreenItem& Pane() { return *m_pDialog->Grid()->Item(0); }
  Orvane::CChannelEngine& Engine() { return m_pCore->Engine(); }
  static bool Until(const std::function<bool()>& fnCondition) { return UiTest::ProcessEventsUntil(fnCondition); }

  std::string LineText() { return Pane().LinkLine()->isHidden() ? std::string() : Pane().LinkLine()->text().toStdString(); }
  bool TipShown() { return !Pane().TipDialog()->isHidden(); }
  // Video shows, with no line and no countdown over it.
  bool PaneIsLive() { return Pane().IsVideoOn() && !Pane().Surface()->isHidden() && LineText().empty() && !TipShown(); }
  // The picture is cleared and the line names why.
  bool PaneSays(const std::string& strId) {
    return !Pane().IsVideoOn() && Pane().Surface()->isHidden() && LineText() == "<" + strId + ">";
  }

  // Every frame the device sent on any stream has reached the window's engine (the only window
  // open). With the streams parked, none is on its way to turn the picture live again.
  bool EverySentFrameArrived() {
    std::size_t nSent = 0;
    for (uint32_t dwChannel = 0; dwChannel < 4; ++dwChannel)
      for (uint32_t dwType = 1; dwType <= 5; ++dwType) nSent += m_pLive->SentFrames(dwChannel, dwType).size();
    return Engine().FramesArrived(0) == static_cast<uint32_t>(nSent);
  }

  // Frame watch passes until the pane is marked; how many it took.
  int32_t PassesUntilMarked(const std::string& strId) {
    int32_t nPasses = 0;
    Until([&] {
      if (PaneSays(strId)) return true;
      Engine().FrameWatchPass();
      ++nPasses;
      return false;
    });
    return nPasses;
  }

  static constexpr uint32_t kRealStreamCreateRequest = 136;
  static constexpr uint32_t kReplyTimeoutAttribute = 2;

  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{DesktopTest::UtcTime(2024, 5, 6, 7, 8, 9)};
  DesktopTest::CRecordingPlayer m_player;
  CShellObserver m_observer;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  ShellState m_state;
  UiTest::CFakeTexts m_texts;
  UiTest::CFakeDialogs m_dialogs;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  DeviceSim::CLiveStreamService* m_pLive = nullptr;
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  std::unique_ptr<COrvaneDlg> m_pDialog;
};

}  // namespace

// A camera that stops sending (its streams and its login stay) is marked "No signal" over a
// cleared picture with the reconnect countdown after the frame watch's quiet time, never while
// frames come; its next frame brings the video back and takes the mark and the countdown away.
TEST_F(LiveViewTest, ACameraThatStopsSendingSaysNoSignalUntilItsNextFrame) {
  ASSERT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
  // Frames between every two passes: nothing is marked.
  for (int32_t i = 0; i < 2 * Orvane::CChannelEngine::kQuietPasses; ++i) {
    const std::size_t nFrames = m_player.FrameCount(0);
    ASSERT_TRUE(Until([&] { return m_player.FrameCount(0) > nFrames; }));
    Engine().FrameWatchPass();
  }
  ASSERT_TRUE(Until([&] { return true; }));
  EXPECT_TRUE(PaneIsLive()) << LineText();

  m_pLive->SetSilent(true);
  ASSERT_TRUE(Until([&] { return m_pLive->ParkedCount() == 2 && EverySentFrameArrived(); }))
      << Engine().FramesArrived(0);
  const int32_t nPasses = PassesUntilMarked("IDS_NO_SIGNAL");
  ASSERT_TRUE(PaneSays("IDS_NO_SIGNAL")) << LineText();
  EXPECT_GE(nPasses, Orvane::CChannelEngine::kQuietPasses);
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(m_pCore->Settings().nReconnectSeconds.load(), Pane().TipDialog()->Countdown().Remaining());
  EXPECT_EQ(Orvane::ePictureNoSignal, Engine().Picture(0));
  // The right-click menu of a window without video (start reconnecting).
  EXPECT_EQ(149, WindowKit::ControlId(Pane().BuildMenu().get()));

  const std::size_t nBefore = m_player.FrameCount(0);
  m_pLive->SetSilent(false);
  ASSERT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
  // The picture that brought the video back reaches the player too.
  EXPECT_TRUE(Until([&] { return m_player.FrameCount(0) > nBefore; }));
  EXPECT_EQ(Orvane::eLinkStreaming, m_pCore->Slots().Get(0).m_nLinkStatus);

  // A countdown that ends as the video came back reconnects nothing: the window is left
  // streaming, not "connecting".
  Engine().StartReconnectWorker();
  Engine().StartReconnect(0);
  ASSERT_TRUE(Engine().WaitReconnectsIdle(60000));
  EXPECT_EQ(Orvane::eLinkStreaming, m_pCore->Slots().Get(0).m_nLinkStatus);
  EXPECT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
}

// A camera that goes away: its lost link is named over a cleared picture with the countdown.
// Back without sending at first, it is logged in again and the pane stays marked (no frame has
// come); its first frame brings the video back. One device log row each way.
TEST_F(LiveViewTest, ACameraThatComesBackIsMarkedUntilItsFirstFrame) {
  ASSERT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
  const uint16_t wPort = m_pDevice->GetPort();
  m_pDevice->Stop();
  // The client library notices a silent device at its heartbeat check.
  ASSERT_TRUE(Until([&] { return PaneSays("IDS_DEVSTATE_LINKERR_5"); })) << LineText();
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(Orvane::eLinkNotConnected, m_pCore->Slots().Get(0).m_nLinkStatus);

  m_pLive->SetSilent(true);
  ASSERT_EQ(0, m_pDevice->Start(wPort));
  ASSERT_TRUE(Until([&] {
    return m_pCore->Slots().Get(0).m_nLinkStatus == Orvane::eLinkLoggedIn && m_pLive->ParkedCount() == 2;
  }));
  ASSERT_TRUE(Until([&] { return PaneSays("IDS_DEVSTATE_LINKERR_6"); })) << LineText();
  EXPECT_FALSE(Pane().IsVideoOn());

  m_pLive->SetSilent(false);
  ASSERT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
  const auto vecLog = DesktopTest::Rows(m_folder.Sub("config/db/logDevice/20240506/log.xml"));
  ASSERT_EQ(3u, vecLog.size());
  EXPECT_EQ("22", vecLog[0][2].second);
  EXPECT_EQ("23", vecLog[1][2].second);
  EXPECT_EQ("22", vecLog[2][2].second);
}

// A camera that answers logins but swallows the requests for its streams: the frames stop when
// it cuts them, and the pane says "No signal" with the countdown while the client library's
// recovery still waits. The countdown's reconnect closes the window and connects it anew; the
// camera that answers again is shown from its first frame.
TEST_F(LiveViewTest, ACameraThatSwallowsStreamRequestsIsMarkedAndReconnected) {
  ASSERT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
  ASSERT_EQ(0, Brevan_SetAttribute(kReplyTimeoutAttribute, 90000));
  m_pDevice->Faults().SetReplyFault(kRealStreamCreateRequest, DeviceSim::eFaultDrop);
  EXPECT_EQ(2u, m_pLive->KillMediaConnections());
  ASSERT_TRUE(Until([&] { return m_pDevice->Faults().DroppedRequests(kRealStreamCreateRequest) >= 1; }));
  Brevan_SetAttribute(kReplyTimeoutAttribute, 30000);
  PassesUntilMarked("IDS_NO_SIGNAL");
  ASSERT_TRUE(PaneSays("IDS_NO_SIGNAL")) << LineText();
  EXPECT_TRUE(TipShown());

  // The camera answers again; the countdown runs out (its ticks driven here).
  m_pDevice->Faults().SetReplyFault(kRealStreamCreateRequest, DeviceSim::eFaultNone);
  const uint32_t dwCreates = m_pLive->CreateCount();
  CItemTipDlg* pTip = Pane().TipDialog();
  while (TipShown() && pTip->Countdown().Remaining() > 0) pTip->OnCountdownTick();
  ASSERT_TRUE(Until([&] { return PaneIsLive(); })) << LineText();
  EXPECT_GT(m_pLive->CreateCount(), dwCreates);
  EXPECT_TRUE(Until([&] { return m_pDevice->State().LoggedInCount() == 1; }));
}
