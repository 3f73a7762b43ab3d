// libKestoCIU.so end to end (in a process of its own): the real client SDK against a virtual
// device in this process, the real software player drawing into video-surface widgets (offscreen
// Qt), and the real card library of a machine without a card. Live and playback streams are
// played, paused, stepped, sped up, slowed down, positioned, synchronised and snapped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CCiuLibrary.h"
#include "CHistoryStreamService.h"
#include "CLiveStreamService.h"
#include "CRecordService.h"
#include "CVideoSurface.h"
#include "CVirtualDevice.h"
#include "CiuTestSupport.h"
#include "KestoCIU.h"
#include "Kesto_MP4Play.h"
#include "KestoTestEnvironment.h"

namespace {

using CiuTest::CCiuLibrary;

constexpr uint64_t kDayMs = 1767225600000ull;           // 2026-01-01 00:00:00 UTC
constexpr uint64_t kBeginMs = kDayMs + 9ull * 3600000;  // 09:00
constexpr uint64_t kMinuteMs = 60000;
constexpr uint16_t kWidth = 176;
constexpr uint16_t kHeight = 144;

QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "KestoCIUTests";
  static char* s_argv[] = {s_name, nullptr};
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

// Runs the widgets' event loop until the condition holds (generous: CI machines are loaded).
bool ProcessEventsUntil(const std::function<bool()>& fnCondition, int iSeconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

DeviceSimMedia::MediaSourceSettings SmallPictures(uint32_t dwChannel) {
  DeviceSimMedia::MediaSourceSettings stSettings =
      DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
  stSettings.wWidth = kWidth;
  stSettings.wHeight = kHeight;
  stSettings.dwBitRateBps = 100000;
  stSettings.dwLook = dwChannel;
  return stSettings;
}

int64_t SecondsOf(const KestoSystemTime& stTime) {
  std::tm stParts{};
  stParts.tm_year = stTime.m_wYear - 1900;
  stParts.tm_mon = stTime.m_wMonth - 1;
  stParts.tm_mday = stTime.m_wDay;
  stParts.tm_hour = stTime.m_wHour;
  stParts.tm_min = stTime.m_wMinute;
  stParts.tm_sec = stTime.m_wSecond;
  return static_cast<int64_t>(timegm(&stParts));
}

// The frames the caller's callback saw: frame time and the playback's stream flag.
class CFrameLog {
 public:
  struct tagFrame {
    int64_t i64Seconds;
    uint32_t dwStreamFlag;
    uint32_t dwType;
  };
  static int32_t OnFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
    auto* pLog = static_cast<CFrameLog*>(pUser);
    std::lock_guard<std::mutex> guard(pLog->m_lock);
    pLog->m_vecFrames.push_back(
        {SecondsOf(pFrame->m_stFrameTime), pFrame->m_adwDescriptor[0], pFrame->m_dwFrameType});
    return 0;
  }
  std::vector<tagFrame> WithFlag(uint32_t dwFlag) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<tagFrame> vecFrames;
    for (const tagFrame& stFrame : m_vecFrames)
      if (stFrame.dwStreamFlag == dwFlag) vecFrames.push_back(stFrame);
    return vecFrames;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecFrames.size();
  }

 private:
  std::mutex m_lock;
  std::vector<tagFrame> m_vecFrames;
};

// A draw callback that can hold the player's thread in the draw of the picture it is showing,
// so that a case knows which picture is in flight: the number it will have once shown.
class CDrawHold {
 public:
  static int32_t OnDraw(int32_t, void* pDrawContext, void* pUser) {
    auto* pSelf = static_cast<CDrawHold*>(pUser);
    const uint32_t dwNumber = static_cast<const MP4PlayDrawContext*>(pDrawContext)->nFrameNum;
    std::unique_lock<std::mutex> lock(pSelf->m_lock);
    if (!pSelf->m_bHold) return 0;
    pSelf->m_dwHeld = dwNumber;
    // Let go by Release; the limit only ends a hang.
    pSelf->m_cReleased.wait_for(lock, std::chrono::seconds(60), [&] { return !pSelf->m_bHold; });
    return 0;
  }
  // From now on the next picture's draw waits for Release.
  void Hold() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dwHeld = 0;
    m_bHold = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_bHold = false;
    }
    m_cReleased.notify_all();
  }
  // The number of the picture whose draw is held; 0 while none is.
  uint32_t Held() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bHold ? m_dwHeld : 0;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cReleased;
  bool m_bHold = false;
  uint32_t m_dwHeld = 0;
};

std::string RunProgram(const std::string& strCommand) {
  std::string strOutput;
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return strOutput;
  char acBuffer[256];
  while (std::fgets(acBuffer, sizeof acBuffer, pPipe) != nullptr) strOutput += acBuffer;
  pclose(pPipe);
  return strOutput;
}

// An export of the library under test, called from the fixture or a case.
#define CIU(name) CIU_CALL(Library(), name)

class LibraryEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    std::string strWhyNot;
    m_pLibrary = CCiuLibrary::Get(CCiuLibrary::eRealClient, &strWhyNot);
    KESTO_NEEDS(m_pLibrary != nullptr, strWhyNot);
    App();
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.dwChannels = 2;
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    ASSERT_EQ(0, m_pDevice->Start());
    auto* pLive = m_pDevice->FindService<DeviceSim::CLiveStreamService>();
    ASSERT_NE(nullptr, pLive);
    pLive->SetSourceSettings([](uint32_t dwChannel, bool) { return SmallPictures(dwChannel); });
    pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
    DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
    ASSERT_NE(nullptr, pRecords);
    pRecords->Recordings().Clear();
    for (uint32_t dwChannel : {0u, 1u}) {
      ASSERT_EQ(5u, pRecords->Recordings().AddGenerated(SmallPictures(dwChannel), kBeginMs,
                                                        kBeginMs + 5 * kMinuteMs, kMinuteMs, 1));
    }
    m_pPlaybacks = DeviceSim::CHistoryStreamService::Of(*m_pDevice);
    ASSERT_EQ(0, CIU(KestoCIU_StartUp)());
    const UserLoginPara stLogin = CiuTest::DeviceLogin(m_pDevice->GetPort());
    ASSERT_EQ(0, CIU(KestoCIU_UserLogin)(&m_hUser, &stLogin));
  }

  void TearDown() override {
    if (m_pLibrary == nullptr) return;
    for (int32_t hStream : m_vecLive) CIU(KestoCIU_RealStreamDisconnect)(hStream);
    for (int32_t hStream : m_vecPlaybacks) CIU(KestoCIU_HistoryStreamDestroy)(hStream);
    if (m_hUser >= 0) CIU(KestoCIU_UserLogout)(m_hUser);
    CIU(KestoCIU_CleanUp)();
    if (m_pDevice != nullptr) m_pDevice->Stop();
    m_vecSurfaces.clear();
  }

  const CCiuLibrary& Library() const { return *m_pLibrary; }

  Platform::CVideoSurface& NewSurface() {
    m_vecSurfaces.push_back(std::make_unique<Platform::CVideoSurface>());
    m_vecSurfaces.back()->resize(kWidth, kHeight);
    m_vecSurfaces.back()->show();
    return *m_vecSurfaces.back();
  }

  int32_t OpenLive(uint32_t dwChannel) {
    StreamConnectPara stPara{static_cast<int32_t>(dwChannel), 1, 1, {}};
    int32_t hStream = -1;
    EXPECT_EQ(0, CIU(KestoCIU_RealStreamConnect)(&hStream,
                                                                static_cast<uint32_t>(m_hUser),
                                                                &stPara));
    m_vecLive.push_back(hStream);
    return hStream;
  }

  int32_t OpenPlayback(uint32_t dwChannel, uint64_t qwBeginMs) {
    HistoryStreamCreatePara stPara{};
    stPara.m_dwChannel = dwChannel;
    stPara.m_stBeginTime = CiuTest::TimeOf(qwBeginMs);
    stPara.m_dwStreamType = 1;
    stPara.m_dwTransportType = 1;
    int32_t hStream = -1;
    EXPECT_EQ(0, CIU(KestoCIU_HistoryStreamCreate)(
                     &hStream, static_cast<uint32_t>(m_hUser), &stPara));
    m_vecPlaybacks.push_back(hStream);
    return hStream;
  }

  // Binds a software player, plays into a new surface and waits for pictures of the stream's size.
  Platform::CVideoSurface& Play(int32_t hStream, CDrawHold* pDrawHold = nullptr) {
    if (pDrawHold != nullptr) {
      EXPECT_EQ(0, CIU(KestoCIU_StreamOpen)(hStream, 1, 1, 0, KESTO_CIU_DRAW_FIRST,
                                            &CDrawHold::OnDraw, pDrawHold));
    } else {
      EXPECT_EQ(0, CIU(KestoCIU_StreamOpen)(hStream, 1, 1, 0, 0, nullptr, nullptr));
    }
    Platform::CVideoSurface& cSurface = NewSurface();
    EXPECT_EQ(0, CIU(KestoCIU_StreamPlay)(hStream, cSurface.handle()));
    EXPECT_TRUE(ProcessEventsUntil([&] { return cSurface.shownFrameCount() >= 5; }));
    EXPECT_EQ(QSize(kWidth, kHeight), cSurface.currentFrameSize());
    return cSurface;
  }

  uint32_t PlayedFrames(int32_t hStream) {
    uint32_t dwFrames = 0;
    CIU(KestoCIU_StreamGetPlayedFrameNum)(hStream, &dwFrames);
    return dwFrames;
  }

  // The device's one playback of the given channel, and its state.
  bool DevicePlayback(uint32_t dwChannel, DeviceSim::CHistoryStreamService::tagPlaybackState& st) {
    for (uint32_t dwFlag : m_pPlaybacks->MediaFlags()) {
      if (m_pPlaybacks->GetState(dwFlag, st) && !st.vecChannels.empty() &&
          st.vecChannels.front() == dwChannel)
        return true;
    }
    return false;
  }
  uint32_t DeviceSpeed(uint32_t dwChannel) {
    DeviceSim::CHistoryStreamService::tagPlaybackState st;
    return DevicePlayback(dwChannel, st) ? st.dwSpeed : 0xFFFFFFFF;
  }

  CCiuLibrary* m_pLibrary = nullptr;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  DeviceSim::CHistoryStreamService* m_pPlaybacks = nullptr;
  int32_t m_hUser = -1;
  std::vector<int32_t> m_vecLive;
  std::vector<int32_t> m_vecPlaybacks;
  std::vector<std::unique_ptr<Platform::CVideoSurface>> m_vecSurfaces;
  // What the callers' frame callbacks saw; it outlives the streams, which close in TearDown.
  CFrameLog m_cFrames;
  // The draw callback's hold; it too outlives the streams.
  CDrawHold m_cDrawHold;
};

TEST_F(LibraryEndToEnd, ALiveStreamPlaysPausesAndStepsInAVideoSurface) {
  const std::time_t tBefore = std::time(nullptr);
  const int32_t hLive = OpenLive(0);
  Platform::CVideoSurface& cSurface = Play(hLive, &m_cDrawHold);
  // The shown picture's time is the device's frame time, stamped in real time since the stream
  // began (a second more for the frames' own rounding).
  uint32_t dwShown = 0;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return CIU(KestoCIU_StreamGetAbsoluteTime)(hLive, &dwShown) == 0; }));
  EXPECT_GE(static_cast<std::time_t>(dwShown), tBefore);
  EXPECT_LE(static_cast<std::time_t>(dwShown), std::time(nullptr) + 1);

  // The pause comes while a picture is in flight, held in its draw: once that picture is shown
  // the count stands, while live frames go on arriving; each step then shows exactly one picture
  // more.
  m_cDrawHold.Hold();
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_cDrawHold.Held() != 0; }));
  const uint32_t dwPaused = m_cDrawHold.Held();
  ASSERT_EQ(0, CIU(KestoCIU_StreamPause)(hLive, 1));
  m_cDrawHold.Release();
  ASSERT_TRUE(ProcessEventsUntil([&] { return PlayedFrames(hLive) == dwPaused; }))
      << PlayedFrames(hLive) << " shown, the held picture was " << dwPaused;
  for (uint32_t dwStep = 1; dwStep <= 3; ++dwStep) {
    ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamOneByOne)(hLive));
    EXPECT_TRUE(ProcessEventsUntil([&] { return PlayedFrames(hLive) == dwPaused + dwStep; }))
        << PlayedFrames(hLive);
  }
  ASSERT_EQ(0, CIU(KestoCIU_StreamPause)(hLive, 0));
  const uint64_t qwShownBefore = cSurface.shownFrameCount();
  EXPECT_TRUE(ProcessEventsUntil([&] { return cSurface.shownFrameCount() >= qwShownBefore + 10; }));
  EXPECT_EQ(0, CIU(KestoCIU_RealStreamDisconnect)(hLive));
  m_vecLive.clear();
}

TEST_F(LibraryEndToEnd, ASnapshotIsABmpOfTheStreamsSize) {
  const int32_t hLive = OpenLive(1);
  Play(hLive);
  char acFolder[] = "/tmp/ciu-e2e-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(acFolder));
  const std::string strPath = std::string(acFolder) + "/shot.bmp";
  ASSERT_EQ(0, CIU(KestoCIU_StreamSnapShot)(hLive, strPath.c_str()));
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  EXPECT_EQ("bmp,176,144\n",
            RunProgram("/usr/bin/ffprobe -v error -show_entries stream=codec_name,width,height "
                       "-of csv=p=0 '" + strPath + "'"));
  EXPECT_EQ(10202, CIU(KestoCIU_StreamSnapShot)(
                       hLive, (std::string(acFolder) + "/missing/shot.bmp").c_str()));
  unlink(strPath.c_str());
  rmdir(acFolder);
}

TEST_F(LibraryEndToEnd, APlaybackGoesFasterWithTheDeviceAndASlowDownReSeeksToTheShownPicture) {
  const int32_t hPlayback = OpenPlayback(0, kBeginMs);
  CFrameLog& cFrames = m_cFrames;
  ASSERT_EQ(0, CIU(KestoCIU_StreamMediaCB)(hPlayback, &CFrameLog::OnFrame, &cFrames));
  Platform::CVideoSurface& cSurface = Play(hPlayback);
  EXPECT_EQ(0u, DeviceSpeed(0));
  // Five steps: the device is asked for 8 on the third, 16 on the fourth, and the fifth changes
  // nothing.
  const std::vector<uint32_t> vecSpeeds = {0, 0, 8, 16, 16};
  for (uint32_t dwSpeed : vecSpeeds) {
    ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamFast)(hPlayback));
    EXPECT_EQ(dwSpeed, DeviceSpeed(0));
  }
  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamSlow)(hPlayback));
  EXPECT_EQ(16u, DeviceSpeed(0));
  // From the third step down the device goes back to normal and to the picture on screen.
  DeviceSim::CHistoryStreamService::tagPlaybackState stBefore;
  ASSERT_TRUE(DevicePlayback(0, stBefore));
  const uint64_t qwShown = cSurface.shownFrameCount();
  ASSERT_TRUE(ProcessEventsUntil([&] { return cSurface.shownFrameCount() > qwShown; }));
  uint32_t dwShownSeconds = 0;
  ASSERT_EQ(0, CIU(KestoCIU_StreamGetAbsoluteTime)(hPlayback, &dwShownSeconds));
  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamSlow)(hPlayback));
  DeviceSim::CHistoryStreamService::tagPlaybackState stAfter;
  ASSERT_TRUE(DevicePlayback(0, stAfter));
  EXPECT_EQ(0u, stAfter.dwSpeed);
  EXPECT_TRUE(stAfter.bStarted);
  ASSERT_NE(stBefore.dwStreamFlag, stAfter.dwStreamFlag);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !cFrames.WithFlag(stAfter.dwStreamFlag).empty(); }));
  // The device starts again at the key frame at or before the shown picture (key frames every
  // 2 s); the picture shown when the slow-down came may be a moment later than the one read.
  const int64_t i64Restart = cFrames.WithFlag(stAfter.dwStreamFlag).front().i64Seconds;
  EXPECT_LE(i64Restart, static_cast<int64_t>(dwShownSeconds) + 1);
  EXPECT_GE(i64Restart, static_cast<int64_t>(dwShownSeconds) - 3);
  // The stream is played on from there.
  const uint64_t qwShownAfter = cSurface.shownFrameCount();
  EXPECT_TRUE(ProcessEventsUntil([&] { return cSurface.shownFrameCount() >= qwShownAfter + 5; }));
}

TEST_F(LibraryEndToEnd, PositioningEmptiesThePlayerAndRestartsTheDeviceThere) {
  const int32_t hPlayback = OpenPlayback(0, kBeginMs);
  CFrameLog& cFrames = m_cFrames;
  ASSERT_EQ(0, CIU(KestoCIU_StreamMediaCB)(hPlayback, &CFrameLog::OnFrame, &cFrames));
  Platform::CVideoSurface& cSurface = Play(hPlayback);
  DeviceSim::CHistoryStreamService::tagPlaybackState stBefore;
  ASSERT_TRUE(DevicePlayback(0, stBefore));
  const uint64_t qwTargetMs = kBeginMs + 3 * kMinuteMs + 1000;  // 09:03:01
  HistoryStreamTime stTarget = CiuTest::TimeOf(qwTargetMs);
  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamPosition)(hPlayback, 2, &stTarget));
  DeviceSim::CHistoryStreamService::tagPlaybackState stAfter;
  ASSERT_TRUE(DevicePlayback(0, stAfter));
  EXPECT_TRUE(stAfter.bStarted);
  ASSERT_NE(stBefore.dwStreamFlag, stAfter.dwStreamFlag);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !cFrames.WithFlag(stAfter.dwStreamFlag).empty(); }));
  EXPECT_EQ(static_cast<int64_t>(qwTargetMs / 1000) - 1,
            cFrames.WithFlag(stAfter.dwStreamFlag).front().i64Seconds);
  // What the player shows next comes from there: what was buffered before was thrown away.
  uint32_t dwShownSeconds = 0;
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return CIU(KestoCIU_StreamGetAbsoluteTime)(hPlayback, &dwShownSeconds) == 0 &&
           dwShownSeconds >= qwTargetMs / 1000 - 1;
  })) << dwShownSeconds;
  const uint64_t qwShown = cSurface.shownFrameCount();
  EXPECT_TRUE(ProcessEventsUntil([&] { return cSurface.shownFrameCount() >= qwShown + 5; }));
}

TEST_F(LibraryEndToEnd, TwoPlaybacksAreSynchronisedAndSeparatedAgain) {
  // Each is played as soon as it is open: the device sends a playback as fast as it is taken, and
  // until a player is bound its frames reach only the caller's callback. Five minutes of the
  // second channel fit into the player's buffer and the sockets, and the buffer is flushed at the
  // sync: an hour, so that its own playback still has frames to send once it is separated again,
  // however long a loaded machine takes to get there.
  ASSERT_EQ(55u, DeviceSim::CRecordService::Of(*m_pDevice)
                     ->Recordings()
                     .AddGenerated(SmallPictures(1), kBeginMs + 5 * kMinuteMs,
                                   kBeginMs + 60 * kMinuteMs, kMinuteMs, 1));
  const int32_t hFirst = OpenPlayback(0, kBeginMs);
  Platform::CVideoSurface& cFirst = Play(hFirst);
  const int32_t hSecond = OpenPlayback(1, kBeginMs);
  Platform::CVideoSurface& cSecond = Play(hSecond);
  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamSync)(hFirst, hSecond));
  DeviceSim::CHistoryStreamService::tagPlaybackState stGroup;
  ASSERT_TRUE(DevicePlayback(0, stGroup));
  EXPECT_EQ((std::vector<uint32_t>{0, 1}), stGroup.vecChannels);
  int32_t ahList[128];
  uint32_t dwCount = 0;
  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamGetSyncList)(hFirst, ahList, &dwCount));
  EXPECT_EQ((std::vector<int32_t>{hSecond}), std::vector<int32_t>(ahList, ahList + dwCount));
  // Both go on showing pictures, the second's now through the first's connection.
  const uint64_t qwFirst = cFirst.shownFrameCount();
  const uint64_t qwSecond = cSecond.shownFrameCount();
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return cFirst.shownFrameCount() >= qwFirst + 5 && cSecond.shownFrameCount() >= qwSecond + 5;
  }));

  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamUnsync)(hFirst, hSecond));
  ASSERT_TRUE(DevicePlayback(0, stGroup));
  EXPECT_EQ((std::vector<uint32_t>{0}), stGroup.vecChannels);
  ASSERT_EQ(0, CIU(KestoCIU_HistoryStreamGetSyncList)(hFirst, ahList, &dwCount));
  EXPECT_EQ(0u, dwCount);
  const uint64_t qwSecondAfter = cSecond.shownFrameCount();
  EXPECT_TRUE(ProcessEventsUntil([&] { return cSecond.shownFrameCount() >= qwSecondAfter + 5; }));
}

TEST_F(LibraryEndToEnd, TheDecoderCardAnswersThatNoCardIsThere) {
  const int32_t hLive = OpenLive(0);
  EXPECT_EQ(10101, CIU(KestoCIU_StreamOpen)(hLive, 2, 1, 0, 0, nullptr, nullptr));
  EXPECT_EQ(10101, CIU(KestoCIU_StreamOpen)(hLive, 3, 2, 0, 0, nullptr, nullptr));
  EXPECT_EQ(10201, CIU(KestoCIU_MatrixSetDisplayRegion)(0, 4, 0));
  EXPECT_EQ(10101, CIU(KestoCIU_StreamPlay)(hLive, 1));
}

#undef CIU

}  // namespace
