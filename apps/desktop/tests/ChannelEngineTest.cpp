// The channel engine on the real protocol adapter and client library against the virtual device:
// streams into the player and the record queue, the clock block, refusals, a login shared by the
// channels of a recorder, the per-window stream switch, a device without a sub stream, and a
// device that goes away and returns; ONVIF cameras with one profile and with two.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <filesystem>
#include <thread>

#include "Base64Text.h"
#include "Brevan.h"
#include "CLiveStreamService.h"
#include "COrvaneCore.h"
#include "CRtspServerProcess.h"
#include "CVirtualDevice.h"
#include "CVirtualOnvifDevice.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"
#include "MediaFrames.h"
#include "MediaStreamFormat.h"
#include "OrvaneLog.h"
#include "VirtualRecorder.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::Rows;
using DesktopTest::UtcTime;
using DesktopTest::WaitUntil;
using Frames = std::vector<std::vector<uint8_t>>;

namespace {

constexpr const char* kPassword = "dev-pass-1";

Frames SentBytes(DeviceSim::CLiveStreamService& live, uint32_t dwChannel, uint32_t dwType) {
  Frames vecFrames;
  for (const auto& stSent : live.SentFrames(dwChannel, dwType)) vecFrames.push_back(stSent.vecBytes);
  return vecFrames;
}

// Where the frames fed to a port came from, one letter a frame: 'S' the next sub frame in order
// ('s' out of order), 'M' / 'm' the same of the main stream, '?' neither. The two streams' audio
// frames can be byte for byte the same (one sound source, the same time stamps); such a frame
// belongs to the stream it continues in order, and else to the stream of the frame before it.
std::string Origins(const Frames& vecFed, const Frames& vecSub, const Frames& vecMain,
                    std::size_t nFrom) {
  std::map<std::vector<uint8_t>, std::size_t> mapSub;
  std::map<std::vector<uint8_t>, std::size_t> mapMain;
  for (std::size_t i = 0; i < vecSub.size(); ++i) mapSub.emplace(vecSub[i], i);
  for (std::size_t i = 0; i < vecMain.size(); ++i) mapMain.emplace(vecMain[i], i);
  std::string strOrigins;
  std::size_t nNextSub = 0;
  std::size_t nNextMain = 0;
  for (std::size_t i = nFrom; i < vecFed.size(); ++i) {
    auto itSub = mapSub.find(vecFed[i]);
    const auto itMain = mapMain.find(vecFed[i]);
    if (itSub != mapSub.end() && itMain != mapMain.end()) {
      const bool bMainNext = nNextMain != 0 && itMain->second == nNextMain;
      const bool bSubNext = nNextSub != 0 && itSub->second == nNextSub;
      const bool bAfterMain = !strOrigins.empty() && (strOrigins.back() == 'M' || strOrigins.back() == 'm');
      if (bMainNext != bSubNext ? bMainNext : bAfterMain) itSub = mapSub.end();
    }
    if (itSub != mapSub.end()) {
      strOrigins.push_back(nNextSub == 0 || itSub->second == nNextSub ? 'S' : 's');
      nNextSub = itSub->second + 1;
    } else if (itMain != mapMain.end()) {
      strOrigins.push_back(nNextMain == 0 || itMain->second == nNextMain ? 'M' : 'm');
      nNextMain = itMain->second + 1;
    } else {
      strOrigins.push_back('?');
    }
  }
  return strOrigins;
}

class ChannelEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopTest::PinTimeZoneToUtc();
    m_pDevice = DesktopTest::StartFourChannelRecorder(kPassword, [this](DeviceSim::CVirtualDevice& device) {
      m_pLive = device.FindService<DeviceSim::CLiveStreamService>();
      if (m_pLive == nullptr) return;
      m_pLive->SetSourceSettings([](uint32_t dwChannel, bool bMain) { return DesktopTest::SmallStream(dwChannel, bMain); });
      m_pLive->KeepSentFrames(true);
    });
    ASSERT_NE(nullptr, m_pLive);
    ASSERT_NE(nullptr, m_pDevice);
    CreateFolders(m_folder.Sub("config"));
  }
  void TearDown() override {
    m_pCore.reset();
    m_pDevice.reset();
  }

  void StartCore(bool bRecordWriters) {
    CoreOptions options = DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player,
                                                       m_observer, m_secrets);
    options.dwReconnectSpacingMs = 50;
    options.bRecordWriters = bRecordWriters;
    m_pCore = std::make_unique<COrvaneCore>(options);
    m_pCore->Initialise();
    CreateFolders(m_folder.Sub("rec"));
    m_pCore->Settings().SetRecordPath(m_folder.Sub("rec"));
  }

  void Bind(int32_t nWindow, int32_t nDevChannel, int32_t nDevType = 0,
            const std::string& strMAC = "00-11-22-33-44-55", uint16_t wPort = 0) {
    ChannelRecord stSlot;
    stSlot.m_strIp = "127.0.0.1";
    stSlot.m_nPort = wPort != 0 ? wPort : m_pDevice->GetPort();
    stSlot.m_strUserName = "admin";
    stSlot.m_strPassword = kPassword;
    stSlot.m_strMAC = strMAC;
    stSlot.m_strName = "nvr_" + std::to_string(nDevChannel);
    stSlot.m_nDevChannel = nDevChannel;
    stSlot.m_nDevType = nDevType;
    m_pCore->Slots().Set(nWindow, stSlot);
  }

  ChannelRecord Slot(int32_t nWindow) { return m_pCore->Slots().Get(nWindow); }
  CChannelEngine& Engine() { return m_pCore->Engine(); }

  CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{UtcTime(2024, 5, 6, 7, 8, 9)};
  DesktopTest::CRecordingPlayer m_player;
  DesktopTest::CEventObserver m_observer;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  DeviceSim::CLiveStreamService* m_pLive = nullptr;
  std::unique_ptr<COrvaneCore> m_pCore;
};

}  // namespace

// A connected window plays its sub stream, queues its main stream while it records, both byte for
// byte as the device sent them, and set the device clock to the PC's local time.
TEST_F(ChannelEngineTest, StreamsReachThePlayerAndTheQueueUnchanged) {
  StartCore(false);
  Bind(0, 2);
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  EXPECT_EQ(eLinkStreaming, Slot(0).m_nLinkStatus);
  const std::vector<int32_t> vecStatuses = m_observer.Statuses(0);
  ASSERT_FALSE(vecStatuses.empty());
  EXPECT_EQ(eLinkLoggedIn, vecStatuses.front());
  EXPECT_TRUE(Engine().IsConnectedMark(0));
  EXPECT_TRUE(Engine().IsSubShown(0));
  EXPECT_EQ(0, Slot(0).m_nPlayerKey);
  EXPECT_NE(nullptr, m_player.RecordMarkCallBack(0));
  const std::vector<std::string> vecCalls = m_player.Calls(0);
  ASSERT_GE(vecCalls.size(), 3u);
  EXPECT_EQ("mode 0", vecCalls[0]);
  EXPECT_EQ("open 19 8192000 header", vecCalls[1]);
  EXPECT_EQ("play", vecCalls[2]);

  // A window that does not record copies no main-stream frame for the record writer.
  CFrameQueue& queue = m_pCore->Slots().Queue(0);
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= 20; }));
  EXPECT_EQ(0u, queue.Count());
  // Once it records, every main-stream frame from then on is queued (this core runs no writers).
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= 40 && queue.Count() >= 40; }));
  std::deque<QueuedFrame> dequeQueued;
  // What arrived first, then what was sent: the streams go on meanwhile, and the sent lists must
  // be read after the arrived ones to hold all of them.
  queue.TakeAll(dequeQueued);
  const Frames vecPlayed = m_player.Frames(0);
  const Frames vecMain = SentBytes(*m_pLive, 2, 1);
  const Frames vecSub = SentBytes(*m_pLive, 2, 5);
  ASSERT_FALSE(dequeQueued.empty());
  const auto itFirst = std::find(vecMain.begin(), vecMain.end(), dequeQueued[0].m_vecBytes);
  ASSERT_NE(vecMain.end(), itFirst);
  const auto nFirst = static_cast<std::size_t>(itFirst - vecMain.begin());
  ASSERT_GE(vecMain.size(), nFirst + dequeQueued.size());
  for (std::size_t i = 0; i < dequeQueued.size(); ++i) {
    ASSERT_EQ(vecMain[nFirst + i], dequeQueued[i].m_vecBytes) << "main frame " << nFirst + i;
    EXPECT_EQ(m_pCore->Slots().MainStream(0).load(), dequeQueued[i].m_nSource);
  }
  ASSERT_GE(vecSub.size(), vecPlayed.size());
  for (std::size_t i = 0; i < vecPlayed.size(); ++i) ASSERT_EQ(vecSub[i], vecPlayed[i]) << "sub frame " << i;
  EXPECT_EQ(MediaStreamFormat::kFrameKey, vecPlayed[0][4]);

  // Block 112 reached the device with the local time of the clock.
  std::string strTime;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(111, strTime));
  for (const char* pszValue : {"Year=\"2024\"", "Month=\"5\"", "Day=\"6\"", "Hour=\"7\"",
                               "Minute=\"8\"", "Second=\"9\""}) {
    EXPECT_NE(std::string::npos, strTime.find(pszValue)) << strTime;
  }
  // The login subscribed its link events (mask 6).
  const std::vector<uint32_t> vecSessions = m_pDevice->LoggedInSessions();
  ASSERT_EQ(1u, vecSessions.size());
  DeviceSim::CDeviceState::tagSession stSession;
  ASSERT_TRUE(m_pDevice->State().GetSession(vecSessions[0], stSession));
  EXPECT_EQ(6u, stSession.dwEventMask & 6u);
  // The device log has the window's address with code 22, and the window and its channel.
  const auto vecLog = Rows(m_folder.Sub("config/db/logDevice/20240506/log.xml"));
  ASSERT_EQ(1u, vecLog.size());
  EXPECT_EQ("22", vecLog[0][2].second);
  EXPECT_EQ("127.0.0.1", vecLog[0][3].second);
  ASSERT_EQ(6u, vecLog[0].size());
  EXPECT_EQ(std::make_pair(std::string("window"), std::string("0")), vecLog[0][4]);
  EXPECT_EQ(std::make_pair(std::string("channel"), std::to_string(Slot(0).m_nDevChannel)), vecLog[0][5]);

  Engine().CloseWindowStream(0);
  EXPECT_FALSE(Engine().IsConnectedMark(0));
  EXPECT_FALSE(m_player.IsOpen(0));
  EXPECT_EQ(-1, Slot(0).m_nPlayerKey);
  EXPECT_TRUE(WaitUntil([&] { return m_pDevice->State().LoggedInCount() == 0; }));
  EXPECT_FALSE(m_pCore->Slots().StreamingWindows().Contains(0));
}

// A refused login (22) gives 3, any other failure 0; nothing stays open either way.
TEST_F(ChannelEngineTest, RefusedAndFailedLogins) {
  StartCore(false);
  m_pDevice->Faults().RefuseLogin(22);
  Bind(0, 0);
  EXPECT_EQ(-1, Engine().ConnectWindow(0));
  EXPECT_EQ(eLinkLoginRefused, Slot(0).m_nLinkStatus);
  EXPECT_EQ(1, m_observer.TipsShown(0));
  EXPECT_EQ(-1, m_pCore->Slots().LoginHandle(0).load());
  EXPECT_FALSE(m_player.IsOpen(0));
  EXPECT_EQ(0u, m_pDevice->State().LoggedInCount());
  EXPECT_EQ(0u, m_pLive->CreateCount());

  Bind(1, 0, 0, "00-11-22-33-44-66", DesktopTest::FreeLoopbackPort(SOCK_STREAM));
  EXPECT_EQ(-1, Engine().ConnectWindow(1));
  EXPECT_EQ(eLinkNotConnected, Slot(1).m_nLinkStatus);
  EXPECT_EQ(1, m_observer.TipsShown(1));
  // Each failed login is in the device log with its reason, once: a retry that fails the same
  // way adds no row.
  EXPECT_EQ(-1, Engine().ConnectWindow(0));
  EXPECT_EQ(-1, Engine().ConnectWindow(1));
  const auto vecLog = Rows(m_folder.Sub("config/db/logDevice/20240506/log.xml"));
  ASSERT_EQ(2u, vecLog.size());
  EXPECT_EQ("23", vecLog[0][2].second);
  EXPECT_EQ("127.0.0.1: login refused", vecLog[0][3].second);
  EXPECT_EQ("23", vecLog[1][2].second);
  EXPECT_EQ("127.0.0.1: no answer", vecLog[1][3].second);
  EXPECT_EQ("1", vecLog[1][4].second) << "window";
}

namespace {

std::mutex g_lockEngineLog;
std::vector<std::string> g_vecEngineLog;

void KeepEngineLogLine(const char* pszLine) {
  std::lock_guard<std::mutex> guard(g_lockEngineLog);
  g_vecEngineLog.emplace_back(pszLine);
}

// The program's log lines from now on are kept (those of earlier tests are dropped).
void KeepEngineLog() {
  {
    std::lock_guard<std::mutex> guard(g_lockEngineLog);
    g_vecEngineLog.clear();
  }
  SetLogSink(KeepEngineLogLine);
}

std::size_t EngineLogLinesWith(const std::string& strText) {
  std::lock_guard<std::mutex> guard(g_lockEngineLog);
  return static_cast<std::size_t>(std::count_if(
      g_vecEngineLog.begin(), g_vecEngineLog.end(),
      [&](const std::string& strLine) { return strLine.find(strText) != std::string::npos; }));
}

}  // namespace

// A device without the sub stream (it refuses media type 5) is shown by its main stream: the
// login and the main stream stay, the player gets the main stream from a key frame on, a switch
// to the sub stream keeps the main one, and the program's log says so once however often the
// window connects.
TEST_F(ChannelEngineTest, ADeviceWithoutASubStreamShowsItsMainStream) {
  KeepEngineLog();
  StartCore(false);
  m_pLive->RefuseMediaType(5);
  Bind(0, 1);
  for (int nRound = 0; nRound < 2; ++nRound) {
    SCOPED_TRACE(nRound);
    m_player.Clear(0);
    ASSERT_EQ(0, Engine().ConnectWindow(0));
    EXPECT_EQ(eLinkStreaming, Slot(0).m_nLinkStatus);
    EXPECT_GE(m_pCore->Slots().LoginHandle(0).load(), 0);
    EXPECT_GE(m_pCore->Slots().MainStream(0).load(), 0);
    EXPECT_EQ(-1, m_pCore->Slots().SubStream(0).load());
    EXPECT_TRUE(Engine().HasNoSubStream(0));
    EXPECT_FALSE(Engine().IsSubShown(0));
    EXPECT_EQ(0, Slot(0).m_bySubShown);
    ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= 10; }));
    Engine().ShowSubStream(0);
    EXPECT_FALSE(Engine().IsSubShown(0));
    const std::size_t nAfterSwitch = m_player.FrameCount(0);
    ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= nAfterSwitch + 10; }));
    const Frames vecFed = m_player.Frames(0);
    const std::string strOrigins = Origins(vecFed, SentBytes(*m_pLive, 1, 5), SentBytes(*m_pLive, 1, 1), 0);
    EXPECT_EQ(std::string::npos, strOrigins.find_first_not_of('M')) << strOrigins;
    EXPECT_EQ(MediaStreamFormat::kFrameKey, vecFed[0][4]);
    Engine().CloseWindowStream(0);
  }
  SetLogSink(nullptr);
  EXPECT_EQ(1u, EngineLogLinesWith("window 0: the device 127.0.0.1 gave no sub stream"));
  EXPECT_TRUE(WaitUntil([&] { return m_pDevice->State().LoggedInCount() == 0; }));
  EXPECT_TRUE(m_pLive->SentFrames(1, 5).empty());
}

// Two windows of one recorder (type 167) share one login, made once even when both connect at
// once; the sub streams are media type 4; the login goes with the last window.
TEST_F(ChannelEngineTest, ChannelsOfARecorderShareOneLogin) {
  StartCore(false);
  Bind(0, 0, 167, "AA-BB-CC-DD-EE-01");
  Bind(1, 1, 167, "AA-BB-CC-DD-EE-01");
  Engine().StartReconnect(0);
  Engine().StartReconnect(1);
  EXPECT_EQ(eLinkConnecting, m_observer.Statuses(0).front());
  ASSERT_TRUE(Engine().WaitReconnectsIdle(60000));
  ASSERT_EQ(eLinkStreaming, Slot(0).m_nLinkStatus);
  ASSERT_EQ(eLinkStreaming, Slot(1).m_nLinkStatus);
  EXPECT_EQ(1u, m_pDevice->State().LoggedInCount());
  const int32_t hLogin = m_pCore->Slots().LoginHandle(0).load();
  EXPECT_EQ(hLogin, m_pCore->Slots().LoginHandle(1).load());
  EXPECT_EQ(2, m_pCore->Slots().SharedLogins().Users(hLogin));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) > 5 && m_player.FrameCount(1) > 5; }));
  EXPECT_FALSE(m_pLive->SentFrames(1, 4).empty());
  EXPECT_TRUE(m_pLive->SentFrames(1, 5).empty());

  Engine().CloseWindowStream(0);
  EXPECT_EQ(1, m_pCore->Slots().SharedLogins().Users(hLogin));
  const std::size_t nBefore = m_player.FrameCount(1);
  EXPECT_TRUE(WaitUntil([&] { return m_player.FrameCount(1) > nBefore + 5; }));
  EXPECT_EQ(1u, m_pDevice->State().LoggedInCount());
  Engine().CloseWindowStream(1);
  EXPECT_TRUE(WaitUntil([&] { return m_pDevice->State().LoggedInCount() == 0; }));
  EXPECT_EQ(0u, m_pCore->Slots().SharedLogins().SharedCount());
}

// Switching one window to its main stream feeds it no main frame before the next key frame, that
// key frame once and the main frames after it; the other window's feed goes on untouched.
TEST_F(ChannelEngineTest, SwitchWaitsForTheKeyFrameOfThatWindowOnly) {
  StartCore(false);
  Bind(0, 0);
  Bind(1, 3, 0, "00-11-22-33-44-77");
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  ASSERT_EQ(0, Engine().ConnectWindow(1));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) > 10 && m_player.FrameCount(1) > 10; }));
  const std::size_t nAtSwitch = m_player.FrameCount(0);
  Engine().ShowMainStream(0);
  // Sub frames fed while the test asked for the switch came before it; after the call returns
  // at most the one a callback had already taken may still be fed.
  const std::size_t nAfterSwitch = m_player.FrameCount(0);
  EXPECT_FALSE(Engine().IsSubShown(0));
  std::string strSeen;
  ASSERT_TRUE(WaitUntil([&] {
    const Frames vecNow = m_player.Frames(0);
    strSeen = Origins(vecNow, SentBytes(*m_pLive, 0, 5), SentBytes(*m_pLive, 0, 1), nAtSwitch);
    return strSeen.find("MMMMMMMMMM") != std::string::npos;
  })) << strSeen;
  const Frames vecFed = m_player.Frames(0);
  const Frames vecMain = SentBytes(*m_pLive, 0, 1);
  const std::string strOrigins = Origins(vecFed, SentBytes(*m_pLive, 0, 5), vecMain, nAtSwitch);
  const std::size_t nFirstMain = strOrigins.find('M');
  // At most a frame already on its way when the switch returned; then main frames only, in order.
  EXPECT_LE(nFirstMain, nAfterSwitch - nAtSwitch + 1) << strOrigins;
  EXPECT_EQ(std::string::npos, strOrigins.find_first_not_of('M', nFirstMain)) << strOrigins;
  const std::vector<uint8_t>& vecKey = vecFed[nAtSwitch + nFirstMain];
  EXPECT_EQ(MediaStreamFormat::kFrameKey, vecKey[4]);
  EXPECT_EQ(1, std::count(vecFed.begin(), vecFed.end(), vecKey));
  // Window 1 was never held back: every sub frame of its device, in order.
  const Frames vecOther = m_player.Frames(1);
  const Frames vecOtherSent = SentBytes(*m_pLive, 3, 5);
  ASSERT_GE(vecOtherSent.size(), vecOther.size());
  for (std::size_t i = 0; i < vecOther.size(); ++i) ASSERT_EQ(vecOtherSent[i], vecOther[i]) << i;

  // And back to the sub stream, from its next key frame.
  const std::size_t nBack = m_player.FrameCount(0);
  Engine().ShowSubStream(0);
  const std::size_t nAfterBack = m_player.FrameCount(0);
  ASSERT_TRUE(WaitUntil([&] {
    const Frames vecNow = m_player.Frames(0);
    return Origins(vecNow, SentBytes(*m_pLive, 0, 5), SentBytes(*m_pLive, 0, 1), nBack)
               .find("SSSSS") != std::string::npos;
  }));
  const Frames vecFedBack = m_player.Frames(0);
  const std::string strBack = Origins(vecFedBack, SentBytes(*m_pLive, 0, 5), SentBytes(*m_pLive, 0, 1), nBack);
  const std::size_t nFirstSub = strBack.find('S');
  EXPECT_LE(nFirstSub, nAfterBack - nBack + 1) << strBack;
  EXPECT_EQ(std::string::npos, strBack.find_first_not_of('S', nFirstSub)) << strBack;
  EXPECT_EQ(MediaStreamFormat::kFrameKey, vecFedBack[nBack + nFirstSub][4]);
}

// A suite of its own: the client library notices a silent device only at its heartbeat check, so
// this test mostly waits, and runs beside the others.
class DeviceRestartTest : public ChannelEngineTest {};

// A device that answers logins but leaves the requests that would restore its streams unanswered:
// the window's close (a device deletion on the UI thread) and the program's exit come back while
// the client library's recovery still waits for the device.
class HalfDeadDeviceTest : public ChannelEngineTest {
 protected:
  static constexpr uint32_t kRealStreamCreateRequest = 136;
  static constexpr uint32_t kReplyTimeoutAttribute = 2;
  // Ends only a hang: a close or an exit that comes back at all comes back in seconds.
  static constexpr uint32_t kHangGuardMs = 60000;
  // Longer than the hang guard, so that a call that waited for the recovery's unanswered request
  // cannot come back within it.
  static constexpr uint32_t kReplyTimeoutMs = 90000;

  void TearDown() override {
    Brevan_SetAttribute(kReplyTimeoutAttribute, 30000);
    ChannelEngineTest::TearDown();
  }

  // A streaming window whose media connections the device has just cut, and whose recovery now
  // waits for the device's answer to its new stream request.
  void StreamAndCut() {
    StartCore(false);
    ASSERT_EQ(0, Brevan_SetAttribute(kReplyTimeoutAttribute, kReplyTimeoutMs));
    Bind(0, 1);
    ASSERT_EQ(0, Engine().ConnectWindow(0));
    ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) > 5; }));
    m_pDevice->Faults().SetReplyFault(kRealStreamCreateRequest, DeviceSim::eFaultDrop);
    EXPECT_EQ(2u, m_pLive->KillMediaConnections());
    // The reconnect list's pass comes within its period (5 s).
    ASSERT_TRUE(WaitUntil([&] {
      return m_pDevice->Faults().DroppedRequests(kRealStreamCreateRequest) >= 1;
    }, kHangGuardMs));
    // The waiting request keeps its time-out; later ones get the usual one again.
    Brevan_SetAttribute(kReplyTimeoutAttribute, 30000);
  }

  // Runs fnCall on a thread of its own; whether it came back within the hang guard. The thread
  // is joined in any case.
  template <typename TCall>
  static bool ReturnsInTime(TCall fnCall) {
    std::atomic<bool> bReturned{false};
    std::thread caller([&] {
      fnCall();
      bReturned.store(true);
    });
    const bool bInTime = WaitUntil([&] { return bReturned.load(); }, kHangGuardMs);
    caller.join();
    return bInTime;
  }
};

TEST_F(HalfDeadDeviceTest, WindowCloseComesBackWhileTheRecoveryWaits) {
  StreamAndCut();
  EXPECT_TRUE(ReturnsInTime([&] { Engine().CloseWindowStream(0); }))
      << "the close waited for the recovery's round trip";
  EXPECT_FALSE(Engine().IsConnectedMark(0));
  EXPECT_EQ(-1, m_pCore->Slots().LoginHandle(0).load());
  EXPECT_TRUE(WaitUntil([&] { return m_pDevice->State().LoggedInCount() == 0; }));
  EXPECT_TRUE(WaitUntil([&] { return m_pLive->StreamCount() == 0; }));
}

TEST_F(HalfDeadDeviceTest, ExitComesBackWhileTheRecoveryWaits) {
  StreamAndCut();
  EXPECT_TRUE(ReturnsInTime([&] { m_pCore->Shutdown(); }))
      << "the exit waited for the recovery's round trip";
  EXPECT_TRUE(WaitUntil([&] { return m_pDevice->State().LoggedInCount() == 0; }));
}

// The device goes away and comes back on its port: link lost (2) and back (4) reach the window
// as status 0 then 1 and device-log rows 23 then 22; the recording file of the lost link is
// closed and indexed, and the recording goes on in a new file.
TEST_F(DeviceRestartTest, DeviceStoppedAndRestarted) {
  StartCore(true);
  Bind(0, 1);
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  const std::string strFirst = m_pCore->Recording().Recorder(0).Context().m_strRecordName;
  ASSERT_TRUE(WaitUntil([&] { return DesktopTest::ReadFile(strFirst).size() > 20000; }));
  const uint16_t wPort = m_pDevice->GetPort();
  m_pDevice->Stop();
  // The library notices a silent device at its heartbeat check (every 18 s).
  ASSERT_TRUE(WaitUntil([&] { return Slot(0).m_nLinkStatus == eLinkNotConnected; }, 60000));
  m_pCore->Index().DrainOnce();
  const auto vecRows = Rows(m_folder.Sub("config/db/record/20240506/0.xml"));
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(strFirst, vecRows[0][6].second);
  EXPECT_TRUE(Slot(0).IsRecording());
  EXPECT_EQ(1, Slot(0).m_nRestartFile);

  m_pDevice->State().ConfigStore().SetBlock(111, "<SySTime Year=\"1999\"/>");
  ASSERT_EQ(0, m_pDevice->Start(wPort));
  ASSERT_TRUE(WaitUntil([&] { return Slot(0).m_nLinkStatus == eLinkStreaming; }, 90000));
  const std::vector<int32_t> vecStatuses = m_observer.Statuses(0);
  ASSERT_GE(vecStatuses.size(), 3u);
  // Back, the window is logged in and streams again from its first frame on (which may come
  // before the link-back event).
  const auto itLost = std::find(vecStatuses.rbegin(), vecStatuses.rend(), eLinkNotConnected);
  ASSERT_NE(vecStatuses.rend(), itLost);
  EXPECT_EQ(eLinkStreaming, *std::next(itLost));
  const std::vector<int32_t> vecBack(itLost.base(), vecStatuses.end());
  EXPECT_TRUE(vecBack == (std::vector<int32_t>{eLinkLoggedIn, eLinkStreaming}) ||
              vecBack == (std::vector<int32_t>{eLinkStreaming}))
      << ::testing::PrintToString(vecStatuses);
  std::string strTime;
  ASSERT_TRUE(WaitUntil([&] {
    m_pDevice->State().ConfigStore().GetBlock(111, strTime);
    return strTime.find("Year=\"2024\"") != std::string::npos;
  }));
  // The recording resumes in a new file (the next free second, the clock being held still).
  ASSERT_TRUE(WaitUntil([&] {
    const std::string strName = m_pCore->Recording().Recorder(0).Context().m_strRecordName;
    return strName != strFirst && DesktopTest::ReadFile(strName).size() > 5000;
  }, 60000));
  const std::string strSecond = m_pCore->Recording().Recorder(0).Context().m_strRecordName;
  m_pCore->Recording().StopWindowRecord(0, eRecordManual);
  m_pCore->Index().DrainOnce();
  const auto vecAfter = Rows(m_folder.Sub("config/db/record/20240506/0.xml"));
  ASSERT_EQ(2u, vecAfter.size());
  EXPECT_EQ(strSecond, vecAfter[1][6].second);
  const auto vecLog = Rows(m_folder.Sub("config/db/logDevice/20240506/log.xml"));
  ASSERT_EQ(3u, vecLog.size());
  EXPECT_EQ("22", vecLog[0][2].second);
  EXPECT_EQ("23", vecLog[1][2].second);
  EXPECT_EQ("22", vecLog[2][2].second);
}

// The start-up online check starts a connect for a device that answers and marks one that does
// not "off" with its tip shown; the clock sync sends block 112 to every login once at its time.
TEST_F(ChannelEngineTest, OnlineCheckAndDailyClockSync) {
  const uint16_t wClosed = DesktopTest::FreeLoopbackPort(SOCK_STREAM);
  ASSERT_TRUE(DesktopTest::WriteFile(
      m_folder.Sub("config/DeviceInfo.xml"),
      "<DeviceInfo><Device channel=\"1\" ip=\"127.0.0.1\" MAC=\"00-11-22-33-44-55\" userName=\"admin\" "
      "password=\"" + std::string(kPassword) + "\" nPort=\"" + std::to_string(m_pDevice->GetPort()) +
          "\" nDevChannel=\"0\" nDevType=\"0\"/>"
          "<Device channel=\"3\" ip=\"127.0.0.1\" MAC=\"00-11-22-33-44-66\" userName=\"admin\" "
          "password=\"x\" nPort=\"" + std::to_string(wClosed) + "\" nDevChannel=\"0\"/></DeviceInfo>"));
  ASSERT_TRUE(DesktopTest::WriteFile(m_folder.Sub("config/Config.xml"),
                                     "<Config><RealVideo/><SyncTime isTimeSyncTime=\"1\" hour=\"3\" "
                                     "minute=\"0\" second=\"0\"/></Config>"));
  CoreOptions options = DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, m_secrets);
  options.bOnlineCheck = true;
  options.dwReconnectSpacingMs = 50;
  m_pCore = std::make_unique<COrvaneCore>(options);
  m_pCore->Initialise();
  EXPECT_EQ(2, m_pCore->LoadedDevices());
  m_pCore->WaitStartupCheck();
  EXPECT_TRUE(WaitUntil([&] { return Slot(0).m_nLinkStatus == eLinkStreaming; }));
  EXPECT_EQ("off", Slot(2).m_strLinkText);
  EXPECT_EQ(1, m_observer.TipsShown(2));
  EXPECT_TRUE(m_observer.Statuses(2).empty());

  m_pDevice->State().ConfigStore().SetBlock(111, "<SySTime />");
  std::string strTime;
  const struct {
    int nHour, nMinute, nSecond;
    bool bSync;
  } aPasses[] = {{2, 59, 58, false}, {2, 59, 59, false}, {3, 0, 0, true}, {3, 0, 1, false},
                 {3, 0, 2, false}};
  for (const auto& stPass : aPasses) {
    m_clock.Set(UtcTime(2024, 5, 7, stPass.nHour, stPass.nMinute, stPass.nSecond));
    EXPECT_EQ(stPass.bSync, Engine().ClockSyncPass()) << stPass.nHour << ":" << stPass.nSecond;
  }
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(111, strTime));
  EXPECT_NE(std::string::npos, strTime.find("Day=\"7\" Hour=\"3\" Minute=\"0\" Second=\"0\"")) << strTime;
  // A pass that misses the second still syncs, once.
  m_clock.Set(UtcTime(2024, 5, 8, 2, 59, 59));
  EXPECT_FALSE(Engine().ClockSyncPass());
  m_clock.Set(UtcTime(2024, 5, 8, 3, 0, 3));
  EXPECT_TRUE(Engine().ClockSyncPass());
  m_clock.Set(UtcTime(2024, 5, 8, 3, 0, 4));
  EXPECT_FALSE(Engine().ClockSyncPass());
  m_pCore->Settings().bTimeSyncEnabled.store(false);
  m_clock.Set(UtcTime(2024, 5, 9, 3, 0, 0));
  EXPECT_FALSE(Engine().ClockSyncPass());
}

namespace {

std::vector<std::string> RecordFilesOf(const std::string& strRecordPath, int32_t nWindow) {
  std::vector<std::string> vecFiles;
  const std::string strFolder = strRecordPath + "/record/20240506/" + std::to_string(nWindow);
  if (!std::filesystem::exists(strFolder)) return vecFiles;
  for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
    if (entry.is_regular_file() && entry.file_size() > MediaStreamFormat::kFileHeaderSize) {
      vecFiles.push_back(entry.path().string());
    }
  }
  return vecFiles;
}

}  // namespace

// Devices added by hand have no MAC. Each window that shows one records by hand (record all), by
// plan and on alarm: a plan or a linkage reaches exactly its own device, never the other manual
// device nor an empty window, and deleting one window's plan leaves the other's.
TEST_F(ChannelEngineTest, DevicesWithoutAMacRecordByHandByPlanAndOnAlarm) {
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.eType = DeviceSim::eDeviceType::eIpc;
  stSettings.vecUsers = {{"admin", kPassword}};
  DeviceSim::CVirtualDevice other(stSettings);
  auto* pOtherLive = other.FindService<DeviceSim::CLiveStreamService>();
  ASSERT_NE(nullptr, pOtherLive);
  pOtherLive->SetSourceSettings([](uint32_t dwChannel, bool bMain) {
    return DesktopTest::SmallStream(dwChannel, bMain);
  });
  ASSERT_EQ(0, other.Start());
  other.State().ConfigStore().SetBlock(111, "<SySTime />");
  StartCore(true);
  Bind(0, 0, 0, "");
  Bind(1, 0, 0, "", other.GetPort());
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  ASSERT_EQ(0, Engine().ConnectWindow(1));
  const std::string strRecordPath = m_folder.Sub("rec");
  auto StopAll = [&] {
    for (int32_t i = 0; i < 3; ++i) m_pCore->Recording().StopWindowRecord(i, 0);
  };

  // Record all: both windows, and their files fill.
  ASSERT_TRUE(m_pCore->Recording().StartAllRecordings()->WaitFor(60000));
  EXPECT_TRUE(Slot(0).IsRecording());
  EXPECT_TRUE(Slot(1).IsRecording());
  EXPECT_FALSE(Slot(2).IsRecording());
  ASSERT_TRUE(WaitUntil([&] {
    return !RecordFilesOf(strRecordPath, 0).empty() && !RecordFilesOf(strRecordPath, 1).empty();
  }));
  StopAll();
  m_clock.Advance(5);

  // A plan for window 1's device only, and one for window 0 switched off.
  uint8_t abyGrid[337] = {};
  for (int i = 0; i < 336; ++i) abyGrid[i] = 1;
  char acText[460];
  Base64Encode(abyGrid, acText);
  auto PlanRow = [&](int32_t nWindow, const char* pszEnable) {
    return "<RecordTime MAC=\"" + Slot(nWindow).DeviceKey() + "\" name=\"n\" nDevChannel=\"0\" enable=\"" +
           pszEnable + "\" time=\"" + acText + "\"/>";
  };
  const std::string strPlanFile = m_folder.Sub("config/RecordTimeInfo.xml");
  ASSERT_TRUE(DesktopTest::WriteFile(strPlanFile, "<RecordTimeInfo>" + PlanRow(0, "0") + PlanRow(1, "1") +
                                                      "</RecordTimeInfo>"));
  m_pCore->Plans().PlanChanged().store(true);
  m_pCore->Plans().Pass();
  EXPECT_FALSE(Slot(0).IsRecording());
  ASSERT_TRUE(Slot(1).IsRecording());
  EXPECT_EQ(eRecordPlan, Slot(1).m_nRecordType);
  EXPECT_FALSE(Slot(2).IsRecording());
  const std::size_t nFilesBefore = RecordFilesOf(strRecordPath, 1).size();
  ASSERT_TRUE(WaitUntil([&] { return RecordFilesOf(strRecordPath, 1).size() > nFilesBefore; }));
  StopAll();
  // Deleting window 0's plan takes its own row, not window 1's.
  ASSERT_TRUE(m_pCore->Recording().DeleteRecordPlan(0, strPlanFile));
  const auto vecPlans = Rows(strPlanFile);
  ASSERT_EQ(1u, vecPlans.size());
  EXPECT_EQ(Slot(1).DeviceKey(), vecPlans[0][0].second);
  m_clock.Advance(5);

  // A linkage on window 0's device: its alarm records window 0 only.
  ASSERT_TRUE(DesktopTest::WriteFile(
      m_folder.Sub("config/MotionRecordInfo.xml"),
      "<MotionRecordInfo><MotionRecord srcMAC=\"" + Slot(0).DeviceKey() +
          "\" nSrcDevChannel=\"0\" endTime=\"30\" enable=\"1\"/></MotionRecordInfo>"));
  auto* pAlarms = &m_pCore->Alarms();
  EXPECT_EQ(0, CAlarmRecording::AlarmCallBack(m_pCore->Slots().LoginHandle(0).load(), 1, 1, 0, 0, pAlarms));
  pAlarms->Pass();
  ASSERT_TRUE(Slot(0).IsRecording());
  EXPECT_EQ(eRecordAlarm, Slot(0).m_nRecordType);
  EXPECT_FALSE(Slot(1).IsRecording());
  const std::size_t nAlarmBefore = RecordFilesOf(strRecordPath, 0).size();
  ASSERT_TRUE(WaitUntil([&] { return RecordFilesOf(strRecordPath, 0).size() > nAlarmBefore; }));
  StopAll();
  m_pCore->Index().DrainOnce();
  // Every file is indexed under its window.
  EXPECT_EQ(RecordFilesOf(strRecordPath, 0).size(), Rows(m_folder.Sub("config/db/record/20240506/0.xml")).size());
  EXPECT_EQ(RecordFilesOf(strRecordPath, 1).size(), Rows(m_folder.Sub("config/db/record/20240506/1.xml")).size());
  Engine().CloseWindowStream(0);
  Engine().CloseWindowStream(1);
}

// ONVIF cameras through the real adapter, the ONVIF library and the RTSP library: the virtual
// ONVIF device names the RTSP test peer's address for every profile.
class OnvifWindowTest : public ChannelEngineTest {
 protected:
  bool StartCamera(const std::vector<std::string>& vecExtra = {}) {
    std::vector<std::string> vecArguments = {"--user", "admin", "--password", "onvif-pass"};
    vecArguments.insert(vecArguments.end(), vecExtra.begin(), vecExtra.end());
    std::string strError;
    if (!m_server.Start(vecArguments, strError)) {
      m_strServerError = strError;
      return false;
    }
    return true;
  }
  void StartOnvifDevice(std::vector<DeviceSim::tagOnvifProfile> vecProfiles) {
    DeviceSim::tagOnvifDeviceSettings stSettings;
    stSettings.vecProfiles = std::move(vecProfiles);
    m_pOnvif = std::make_unique<DeviceSim::CVirtualOnvifDevice>(stSettings);
    ASSERT_EQ(0, m_pOnvif->Start());
    m_pOnvif->SetDefaultStreamUri("rtsp://127.0.0.1:" + std::to_string(m_server.Port()) + "/h264");
  }
  void BindOnvif(int32_t nWindow) {
    ChannelRecord stSlot;
    stSlot.m_strIp = "127.0.0.1";
    stSlot.m_nPort = m_pOnvif->Port();
    stSlot.m_strUserName = "admin";
    stSlot.m_strPassword = "onvif-pass";
    stSlot.m_strMAC = "02-00-00-00-0F-01";
    stSlot.m_strName = "onvif";
    stSlot.m_strType = "Onvif";
    m_pCore->Slots().Set(nWindow, stSlot);
  }
  void TearDown() override {
    m_pCore.reset();
    m_pOnvif.reset();
    ChannelEngineTest::TearDown();
  }

  CRtspServerProcess m_server;
  std::string m_strServerError;
  std::unique_ptr<DeviceSim::CVirtualOnvifDevice> m_pOnvif;
};

// A camera with one profile: the window shows its main stream (the sub stream's start fails, and
// closes only the sub stream), says so in the program's log once, and writes one online row.
TEST_F(OnvifWindowTest, ACameraWithOneProfileShowsItsMainStream) {
  KESTO_NEEDS(StartCamera(), "the GStreamer RTSP server: " << m_strServerError);
  StartOnvifDevice({DeviceSim::tagOnvifDeviceSettings::DefaultProfiles().front()});
  KeepEngineLog();
  StartCore(false);
  BindOnvif(0);
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  EXPECT_EQ(eLinkStreaming, Slot(0).m_nLinkStatus);
  EXPECT_TRUE(Engine().HasNoSubStream(0));
  EXPECT_FALSE(Engine().IsSubShown(0));
  EXPECT_GE(m_pCore->Slots().MainStream(0).load(), 0);
  EXPECT_EQ(-1, m_pCore->Slots().SubStream(0).load());
  // Frames of the main stream reach the player and the record queue of the recording window.
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= 10 && m_pCore->Slots().Queue(0).Count() >= 10; }));
  EXPECT_EQ(MediaStreamFormat::kFrameKey, m_player.Frames(0)[0][4]);
  Engine().CloseWindowStream(0);
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= 20; }));
  Engine().CloseWindowStream(0);
  SetLogSink(nullptr);
  EXPECT_EQ(1u, EngineLogLinesWith("window 0: the device 127.0.0.1 gave no sub stream"));
  const auto vecLog = Rows(m_folder.Sub("config/db/logDevice/20240506/log.xml"));
  ASSERT_EQ(2u, vecLog.size());
  EXPECT_EQ("22", vecLog[0][2].second);
}

// A camera with a main and a sub stream (two RTSP sessions, each of which reports the loss and
// the return of its link) goes away and comes back on its port: one offline row and one online
// row, and the window plays again.
TEST_F(OnvifWindowTest, OneOutageOfAnOnvifCameraWritesOneRowEachWay) {
  KESTO_NEEDS(StartCamera(), "the GStreamer RTSP server: " << m_strServerError);
  StartOnvifDevice(DeviceSim::tagOnvifDeviceSettings::DefaultProfiles());
  StartCore(false);
  BindOnvif(0);
  ASSERT_EQ(0, Engine().ConnectWindow(0));
  EXPECT_FALSE(Engine().HasNoSubStream(0));
  // Recording, so that the main stream's frames show in the record queue.
  ASSERT_EQ(0, m_pCore->Recording().StartWindowRecord(0, eRecordManual));
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(0) >= 10 && m_pCore->Slots().Queue(0).Count() >= 10; }));
  const uint16_t wRtspPort = m_server.Port();
  m_server.Kill();
  ASSERT_TRUE(WaitUntil([&] { return Slot(0).m_nLinkStatus == eLinkNotConnected; }));
  KESTO_NEEDS(StartCamera({"--port", std::to_string(wRtspPort)}), "the RTSP server again: " << m_strServerError);
  // Both streams are back once frames of both arrive again.
  const std::size_t nPlayed = m_player.FrameCount(0);
  std::deque<QueuedFrame> dequeSeen;
  m_pCore->Slots().Queue(0).TakeAll(dequeSeen);
  ASSERT_TRUE(WaitUntil([&] {
    return m_player.FrameCount(0) > nPlayed + 10 && m_pCore->Slots().Queue(0).Count() >= 10;
  }));
  EXPECT_EQ(eLinkStreaming, Slot(0).m_nLinkStatus);
  EXPECT_EQ(ePictureLive, Engine().Picture(0));
  const auto vecLog = Rows(m_folder.Sub("config/db/logDevice/20240506/log.xml"));
  ASSERT_EQ(3u, vecLog.size());
  EXPECT_EQ("22", vecLog[0][2].second);
  EXPECT_EQ("23", vecLog[1][2].second);
  EXPECT_EQ("22", vecLog[2][2].second);
}
