// The software player over a fake player library: what Open asks of the library, each operation's
// call, failure message and result, the getters, snapshots, and the feeding rule of live and
// recorded streams.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "CSoftPlayer.h"
#include "CiuRelays.h"
#include "CiuTestSupport.h"

namespace {

using CIU::CSoftPlayer;
using CiuTest::CLogCapture;
using CiuTest::CUnitFixture;
using CiuTest::LastWords;

constexpr int32_t kPort = 0;

// Waits for the condition; the bound only ends a hang.
bool WaitUntil(const std::function<bool()>& fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// True while the thread nThread of this process sleeps in a futex wait (the system call the
// kernel shows for it) on a word inside the object at pObject: a wait on one of the object's own
// locks or events, which nothing but that object's own calls can end.
bool SleepsInside(pid_t nThread, const void* pObject, std::size_t nSize) {
  std::ifstream file("/proc/self/task/" + std::to_string(nThread) + "/syscall");
  long nCall = -1;
  std::string strAddress;
  if (!(file >> nCall >> strAddress) || nCall != SYS_futex) return false;
  const auto nWord = static_cast<uintptr_t>(std::stoull(strAddress, nullptr, 16));
  const auto nBegin = reinterpret_cast<uintptr_t>(pObject);
  return nWord >= nBegin && nWord < nBegin + nSize;
}

class SoftPlayerTest : public testing::Test {
 protected:
  explicit SoftPlayerTest(const std::string& strFolder = CiuTest::FakeFolder("player"))
      : m_cFixture(strFolder) {}

  // A player opened on the first port for a stream of that kind.
  std::unique_ptr<CSoftPlayer> Opened(int32_t nKind, int32_t nShowMode = 1, int32_t nDrawMode = 0,
                                      MP4PlayDrawCallBack pfnDraw = nullptr) {
    auto pPlayer = std::make_unique<CSoftPlayer>(m_cFixture.Soft());
    int32_t nPort = -1;
    m_cFixture.Soft().soLockNewPort(&nPort);
    EXPECT_EQ(kPort, nPort);
    EXPECT_EQ(0, pPlayer->Open(kPort, nKind, nShowMode, 0x123456, CIU::kDefaultFileHeader, 19,
                               nDrawMode, pfnDraw, 77));
    return pPlayer;
  }

  CUnitFixture m_cFixture;
};

void DrawHook(int32_t, void*, uintptr_t) {}

struct OpenCase {
  const char* pszName;
  int32_t nKind;
  int32_t nShowMode;
  int32_t nDrawMode;
  std::vector<std::string> vecCalls;
  uint64_t qwStreamMode;
};

class SoftPlayerOpen : public SoftPlayerTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(SoftPlayerOpen, AsksTheLibraryInOrder) {
  const OpenCase& c = GetParam();
  CFakeRecorder::ClearCalls();
  auto pPlayer = Opened(c.nKind, c.nShowMode, c.nDrawMode, &DrawHook);
  std::vector<std::string> vecNames = CFakeRecorder::Names();
  vecNames.erase(vecNames.begin());  // the port's lock
  EXPECT_EQ(c.vecCalls, vecNames);
  EXPECT_EQ((std::vector<uint64_t>{kPort, c.qwStreamMode}), LastWords("MP4Play_SetStreamOpenMode"));
  const std::vector<uint64_t> vecOpen = LastWords("MP4Play_OpenStream");
  ASSERT_EQ(4u, vecOpen.size());
  EXPECT_EQ(19u, vecOpen[2]);
  EXPECT_EQ(0x1F4000u, vecOpen[3]);
  const std::vector<uint64_t> vecSource = LastWords("MP4Play_SetSourceBufCallBack");
  ASSERT_EQ(5u, vecSource.size());
  EXPECT_EQ(10000u, vecSource[1]);
  EXPECT_EQ(reinterpret_cast<uint64_t>(pPlayer.get()), vecSource[3]);
  if (c.nShowMode == 2) {
    EXPECT_EQ((std::vector<uint64_t>{kPort, 1, 0x123456}), LastWords("MP4Play_SetOverlayMode"));
  }
  EXPECT_EQ(kPort, pPlayer->Port());
  EXPECT_EQ(c.nKind, pPlayer->StreamKind());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SoftPlayerOpen,
    testing::Values(
        OpenCase{"LiveNoDrawing", 1, 1, 0,
                 {"MP4Play_SetStreamOpenMode", "MP4Play_OpenStream",
                  "MP4Play_SetSourceBufCallBack"},
                 0},
        OpenCase{"RecordedOverlay", 2, 2, 0,
                 {"MP4Play_SetStreamOpenMode", "MP4Play_SetOverlayMode", "MP4Play_OpenStream",
                  "MP4Play_SetSourceBufCallBack"},
                 1},
        OpenCase{"FirstDrawHook", 1, 1, 1,
                 {"MP4Play_SetStreamOpenMode", "MP4Play_RigisterDrawFun", "MP4Play_OpenStream",
                  "MP4Play_SetSourceBufCallBack"},
                 0},
        OpenCase{"SecondDrawHook", 2, 1, 2,
                 {"MP4Play_SetStreamOpenMode", "MP4Play_RigisterDrawFun_Ex",
                  "MP4Play_OpenStream", "MP4Play_SetSourceBufCallBack"},
                 1}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.pszName; });

TEST_F(SoftPlayerTest, AnOpenTheLibraryRefusesAnswers10201WithItsErrorCode) {
  const std::vector<std::pair<const char*, const char*>> vecCases = {
      {"MP4Play_SetStreamOpenMode", "设置某流通道失败，返回码:42\n"},
      {"MP4Play_OpenStream", "打开流失败，返回码:42\n"},
  };
  for (const auto& [pszFunction, pszMessage] : vecCases) {
    SCOPED_TRACE(pszFunction);
    CFakeRecorder::Reset();
    CFakeRecorder::SetResult(pszFunction, FAKE_FAIL);
    CFakeRecorder::SetResult("MP4Play_GetLastError", 42);
    CSoftPlayer cPlayer(m_cFixture.Soft());
    CLogCapture cLog;
    EXPECT_EQ(10201, cPlayer.Open(3, 1, 1, 0, CIU::kDefaultFileHeader, 19, 0, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{pszMessage}), cLog.Messages());
    EXPECT_EQ(-1, cPlayer.Port());
  }
}

struct OperationCase {
  const char* pszName;
  std::function<int(CSoftPlayer&)> fnCall;
  const char* pszFunction;
  std::vector<uint64_t> vecWords;
  const char* pszFailure;
};

TEST_F(SoftPlayerTest, EachOperationCallsItsFunctionAndAnswers10201WhenRefused) {
  const std::vector<OperationCase> vecCases = {
      {"Pause", [](CSoftPlayer& p) { return p.Pause(1); }, "MP4Play_Pause", {kPort, 1},
       "暂停或恢复流播放失败，返回码:%d\n"},
      {"Stop", [](CSoftPlayer& p) { return p.Stop(); }, "MP4Play_Stop", {kPort},
       "停止流失败，返回码:%d\n"},
      {"PlayAudio", [](CSoftPlayer& p) { return p.PlayAudio(); }, "MP4Play_PlaySound", {kPort},
       "播放声音失败，返回码:%d\n"},
      {"StopAudio", [](CSoftPlayer& p) { return p.StopAudio(); }, "MP4Play_StopSound", {},
       "停止播放声音失败，返回码:%d\n"},
      {"SetVolume", [](CSoftPlayer& p) { return p.SetVolume(0x8000); }, "MP4Play_SetVolume",
       {kPort, 0x8000}, "改变声音失败，返回码:%d\n"},
      {"Fast", [](CSoftPlayer& p) { return p.Fast(); }, "MP4Play_Fast", {kPort},
       "快速播放失败，返回码:%d\n"},
      {"Slow", [](CSoftPlayer& p) { return p.Slow(); }, "MP4Play_Slow", {kPort},
       "慢速播放失败，返回码:%d\n"},
      {"OneByOneForward", [](CSoftPlayer& p) { return p.OneByOneForward(); }, "MP4Play_OneByOne",
       {kPort}, "单帧进播放时失败，返回码:%d\n"},
      {"OneByOneBackward", [](CSoftPlayer& p) { return p.OneByOneBackward(); },
       "MP4Play_OneByOneBack", {kPort}, "单帧退播放时失败，返回码:%d\n"},
      {"SetBright", [](CSoftPlayer& p) { return p.SetBright(5); }, "MP4Play_ChangeBright",
       {kPort, 5}, "修改亮度失败，返回码:%d\n"},
      {"SetContrast", [](CSoftPlayer& p) { return p.SetContrast(6); }, "MP4Play_ChangeContrast",
       {kPort, 6}, "修改对比度失败，返回码:%d\n"},
      {"NormalQualityPassesZero", [](CSoftPlayer& p) { return p.SetPictureQuality(1); },
       "MP4Play_SetPicQuality", {kPort, 0}, "设置图像显示质量失败，返回码:%d\n"},
      {"HighQualityPassesOne", [](CSoftPlayer& p) { return p.SetPictureQuality(2); },
       "MP4Play_SetPicQuality", {kPort, 1}, "设置图像显示质量失败，返回码:%d\n"},
      {"ResetSourceBuffer", [](CSoftPlayer& p) { return p.ResetSourceBuffer(); },
       "MP4Play_ResetSourceBuffer", {kPort}, "重置缓冲区失败，返回码:%d\n"},
      {"Close", [](CSoftPlayer& p) { return p.Close(); }, "MP4Play_CloseStream", {kPort},
       "关闭流失败，返回码:%d\n"},
      {"Play", [](CSoftPlayer& p) { return p.Play(0x5150); }, "MP4Play_Play", {kPort, 0x5150},
       "播放流失败，返回码:%d\n"},
  };
  auto pPlayer = Opened(1);
  for (const OperationCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CFakeRecorder::Reset();
    EXPECT_EQ(0, c.fnCall(*pPlayer));
    EXPECT_EQ(c.vecWords, LastWords(c.pszFunction));
    CFakeRecorder::SetResult(c.pszFunction, FAKE_FAIL);
    CFakeRecorder::SetResult("MP4Play_GetLastError", 9);
    CLogCapture cLog;
    EXPECT_EQ(10201, c.fnCall(*pPlayer));
    char acExpected[200];
    std::snprintf(acExpected, sizeof acExpected, c.pszFailure, 9);
    EXPECT_EQ((std::vector<std::string>{acExpected}), cLog.Messages());
  }
}

TEST_F(SoftPlayerTest, CloseTakesTheDrawHooksOffOnlyWhenTheStreamClosed) {
  auto pPlayer = Opened(1, 1, 1, &DrawHook);
  CFakeRecorder::Reset();
  CFakeRecorder::SetResult("MP4Play_CloseStream", FAKE_FAIL);
  EXPECT_EQ(10201, pPlayer->Close());
  EXPECT_TRUE(CiuTest::CallsOf("MP4Play_RigisterDrawFun").empty());
  CFakeRecorder::Reset();
  EXPECT_EQ(0, pPlayer->Close());
  EXPECT_EQ((std::vector<uint64_t>{kPort, 0, 0}), LastWords("MP4Play_RigisterDrawFun"));
  EXPECT_EQ((std::vector<uint64_t>{kPort, 0, 0}), LastWords("MP4Play_RigisterDrawFun_Ex"));
}

struct GetterCase {
  const char* pszName;
  std::function<int(CSoftPlayer&, uint32_t*)> fnGet;
  const char* pszFunction;
  const char* pszNullMessage;
};

TEST_F(SoftPlayerTest, GettersRefuseANullAddressAndTakeZeroAsFailure) {
  const std::vector<GetterCase> vecCases = {
      {"PlayedTime", [](CSoftPlayer& p, uint32_t* v) { return p.GetPlayedTime(v); },
       "MP4Play_GetPlayedTime", "outPlayedTime is NULL\n"},
      {"PlayedFrameCount", [](CSoftPlayer& p, uint32_t* v) { return p.GetPlayedFrameCount(v); },
       "MP4Play_GetCurrentFrameNum", "outFrameCount is NULL\n"},
      {"AbsoluteTime", [](CSoftPlayer& p, uint32_t* v) { return p.GetAbsoluteTime(v); },
       "MP4Play_GetAbsoluteTime", "outPlayTime is NULL\n"},
  };
  auto pPlayer = Opened(1);
  for (const GetterCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CFakeRecorder::Reset();
    CLogCapture cLog;
    EXPECT_EQ(10001, c.fnGet(*pPlayer, nullptr));
    EXPECT_EQ((std::vector<std::string>{c.pszNullMessage}), cLog.Messages());
    EXPECT_TRUE(CiuTest::CallsOf(c.pszFunction).empty());
    uint32_t dwValue = 1234;
    EXPECT_EQ(10201, c.fnGet(*pPlayer, &dwValue));
    EXPECT_EQ(1234u, dwValue);
  }
  CFakeRecorder::SetResult("MP4Play_GetPlayedTime", 75);
  CFakeRecorder::SetResult("MP4Play_GetCurrentFrameNum", 1875);
  uint32_t dwSeconds = 0;
  uint32_t dwFrames = 0;
  EXPECT_EQ(0, pPlayer->GetPlayedTime(&dwSeconds));
  EXPECT_EQ(0, pPlayer->GetPlayedFrameCount(&dwFrames));
  EXPECT_EQ(75u, dwSeconds);
  EXPECT_EQ(1875u, dwFrames);
}

struct ShownTimeCase {
  const char* pszName;
  uint32_t dwNewestStamp;  // 90 kHz stamp of the newest frame fed
  uint32_t dwShownStampMs; // what the library tells of the shown picture
  uint32_t dwExpectedSeconds;
};

class SoftPlayerShownTime : public SoftPlayerTest,
                            public testing::WithParamInterface<ShownTimeCase> {};

// The newest frame fed is 2024-05-17 10:20:30.000 (1715941230 s).
TEST_P(SoftPlayerShownTime, IsTheShownPicturesFrameTime) {
  const ShownTimeCase& c = GetParam();
  auto pPlayer = Opened(2);
  CiuTest::tagTestFrame stFrame = CiuTest::MakeFrame(1, c.dwNewestStamp, 10);
  pPlayer->NoteFrameTime(stFrame.Info());
  CFakeRecorder::SetResult("MP4Play_GetAbsoluteTime", static_cast<int32_t>(c.dwShownStampMs));
  uint32_t dwSeconds = 0;
  ASSERT_EQ(0, pPlayer->GetAbsoluteTime(&dwSeconds));
  EXPECT_EQ(c.dwExpectedSeconds, dwSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, SoftPlayerShownTime,
    testing::Values(ShownTimeCase{"TheNewestFrame", 900000, 10000, 1715941230},
                    ShownTimeCase{"ThreeSecondsBehind", 900000, 7000, 1715941227},
                    // The stamp wrapped between the shown picture and the newest frame.
                    ShownTimeCase{"AcrossTheStampsWrap", 90000, 47721858 - 1000, 1715941228}),
    [](const testing::TestParamInfo<ShownTimeCase>& info) { return info.param.pszName; });

TEST_F(SoftPlayerTest, WithoutAFrameTimeTheShownTimeIsNotTold) {
  auto pPlayer = Opened(2);
  // An audio frame carries no picture time.
  CiuTest::tagTestFrame stAudio = CiuTest::MakeFrame(8, 900000, 10);
  pPlayer->NoteFrameTime(stAudio.Info());
  CFakeRecorder::SetResult("MP4Play_GetAbsoluteTime", 10000);
  uint32_t dwSeconds = 5;
  EXPECT_EQ(10201, pPlayer->GetAbsoluteTime(&dwSeconds));
  EXPECT_EQ(5u, dwSeconds);
}

TEST_F(SoftPlayerTest, TheVideoOutputIsTheCardsOnly) {
  auto pPlayer = Opened(1);
  CFakeRecorder::ClearCalls();
  EXPECT_EQ(10100, pPlayer->SetVideoOutput(1, 2, 3, 4));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
}

TEST_F(SoftPlayerTest, TheImageColourComesFromRegionZero) {
  auto pPlayer = Opened(1);
  int32_t anColour[4] = {};
  EXPECT_EQ(0, pPlayer->GetImageColor(&anColour[0], &anColour[1], &anColour[2], &anColour[3]));
  EXPECT_EQ((std::vector<int32_t>{9, 10, 11, 12}), std::vector<int32_t>(anColour, anColour + 4));
  const std::vector<uint64_t> vecWords = LastWords("MP4Play_GetColor");
  ASSERT_EQ(6u, vecWords.size());
  EXPECT_EQ(0u, vecWords[1]);
}

class SoftPlayerSnapshot : public SoftPlayerTest {
 protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/ciu-snap-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_strFolder = acTemplate;
  }
  void TearDown() override {
    unlink((m_strFolder + "/shot.bmp").c_str());
    rmdir(m_strFolder.c_str());
  }
  std::string m_strFolder;
};

TEST_F(SoftPlayerSnapshot, WritesThePictureTheLibraryGaveIntoTheFile) {
  auto pPlayer = Opened(1);
  const std::string strPath = m_strFolder + "/shot.bmp";
  ASSERT_EQ(0, pPlayer->Snap(strPath.c_str()));
  std::ifstream cFile(strPath, std::ios::binary);
  const std::vector<uint8_t> vecBytes((std::istreambuf_iterator<char>(cFile)),
                                      std::istreambuf_iterator<char>());
  ASSERT_EQ(1000u, vecBytes.size());
  EXPECT_EQ('B', vecBytes[0]);
  EXPECT_EQ('M', vecBytes[1]);
  EXPECT_EQ(200u, vecBytes[200]);
  // The library got the whole snapshot room.
  EXPECT_EQ(0x12C0000u, LastWords("MP4Play_SnapBMP")[2]);
}

TEST_F(SoftPlayerSnapshot, AFolderThatIsNotThereAnswers10202AfterTheCapture) {
  auto pPlayer = Opened(1);
  CLogCapture cLog;
  EXPECT_EQ(10202, pPlayer->Snap((m_strFolder + "/missing/shot.bmp").c_str()));
  EXPECT_EQ(1u, CiuTest::CallsOf("MP4Play_SnapBMP").size());
  EXPECT_EQ((std::vector<std::string>{
                "抓图成功，但无法创建图像文件,可能是路径不正确或文件被其它程序打开\n"}),
            cLog.Messages());
}

TEST_F(SoftPlayerSnapshot, ACaptureTheLibraryRefusesWritesNoFile) {
  auto pPlayer = Opened(1);
  CFakeRecorder::SetResult("MP4Play_SnapBMP", FAKE_FAIL);
  const std::string strPath = m_strFolder + "/shot.bmp";
  EXPECT_EQ(10201, pPlayer->Snap(strPath.c_str()));
  EXPECT_NE(0, access(strPath.c_str(), F_OK));
}

// ---------------------------------------------------------------- feeding

class SoftPlayerFeeding : public SoftPlayerTest {
 protected:
  // Feeds one block on a thread of its own, as the SDK's media thread does.
  class CFeeder {
   public:
    CFeeder(CSoftPlayer& cPlayer, const std::vector<uint8_t>& vecBlock)
        : m_thread([&cPlayer, &vecBlock, this] {
            m_nThread = static_cast<pid_t>(syscall(SYS_gettid));
            m_nResult = cPlayer.InputData(vecBlock.data(), static_cast<uint32_t>(vecBlock.size()));
            m_bDone = true;
          }) {}
    ~CFeeder() {
      if (m_thread.joinable()) m_thread.join();
    }
    bool Done() const { return m_bDone.load(); }
    int Result() const { return m_nResult.load(); }
    // The feeder's thread as the kernel knows it; 0 until it runs.
    pid_t Thread() const { return m_nThread.load(); }

   private:
    std::atomic<pid_t> m_nThread{0};
    std::atomic<bool> m_bDone{false};
    std::atomic<int> m_nResult{-1};
    std::thread m_thread;
  };

  const std::vector<uint8_t> m_vecBlock = std::vector<uint8_t>(300, 0x5A);
};

TEST_F(SoftPlayerFeeding, ALiveStreamDropsWhatThePlayerCannotTakeAndNeverWaits) {
  auto pPlayer = Opened(1);
  // Not played yet: dropped at once.
  EXPECT_EQ(0, pPlayer->InputData(m_vecBlock.data(), 300));
  EXPECT_TRUE(m_cFixture.PlayerPorts().Taken(kPort).empty());
  ASSERT_EQ(0, pPlayer->Play(1));
  EXPECT_EQ(0, pPlayer->InputData(m_vecBlock.data(), 300));
  EXPECT_EQ(1u, m_cFixture.PlayerPorts().Taken(kPort).size());
  // A full buffer: dropped at once, and nothing waits for the library to drain.
  m_cFixture.PlayerPorts().SetRefuseInput(kPort, true);
  const uint32_t dwArms = m_cFixture.PlayerPorts().ArmCount(kPort);
  EXPECT_EQ(0, pPlayer->InputData(m_vecBlock.data(), 300));
  EXPECT_EQ(1u, m_cFixture.PlayerPorts().Taken(kPort).size());
  EXPECT_EQ(dwArms, m_cFixture.PlayerPorts().ArmCount(kPort));
  // Stopped: dropped, with the one line however many follow.
  m_cFixture.PlayerPorts().SetRefuseInput(kPort, false);
  CLogCapture cLog;
  pPlayer->ReleaseInput();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, pPlayer->InputData(m_vecBlock.data(), 300));
  EXPECT_EQ(1u, m_cFixture.PlayerPorts().Taken(kPort).size());
  EXPECT_EQ((std::vector<std::string>{"退出灌数据线程\n"}), cLog.Messages());
}

TEST_F(SoftPlayerFeeding, ARecordedStreamWaitsForTheFirstPlay) {
  auto pPlayer = Opened(2);
  CFeeder cFeeder(*pPlayer, m_vecBlock);
  // Nothing enters before Play: the feeder goes no further than a wait on the player's own
  // input event, where it stays until the player lets it go.
  ASSERT_TRUE(WaitUntil([&] {
    const pid_t nFeeder = cFeeder.Thread();
    return cFeeder.Done() ||
           (nFeeder != 0 && SleepsInside(nFeeder, pPlayer.get(), sizeof *pPlayer));
  }));
  EXPECT_FALSE(cFeeder.Done());
  EXPECT_TRUE(m_cFixture.PlayerPorts().Taken(kPort).empty());
  ASSERT_EQ(0, pPlayer->Play(1));
  ASSERT_TRUE(WaitUntil([&] { return cFeeder.Done(); }));
  EXPECT_EQ(0, cFeeder.Result());
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{m_vecBlock}), m_cFixture.PlayerPorts().Taken(kPort));
}

TEST_F(SoftPlayerFeeding, ARecordedStreamWaitsForTheDrainedBufferAndDeliversTheSameBlock) {
  auto pPlayer = Opened(2);
  ASSERT_EQ(0, pPlayer->Play(1));
  const uint32_t dwArmsBefore = m_cFixture.PlayerPorts().ArmCount(kPort);
  m_cFixture.PlayerPorts().SetRefuseInput(kPort, true);
  CFeeder cFeeder(*pPlayer, m_vecBlock);
  // The feeder arms the library's callback when it starts to wait.
  ASSERT_TRUE(WaitUntil([&] { return m_cFixture.PlayerPorts().ArmCount(kPort) > dwArmsBefore; }));
  EXPECT_FALSE(cFeeder.Done());
  m_cFixture.PlayerPorts().SetRefuseInput(kPort, false);
  ASSERT_TRUE(m_cFixture.PlayerPorts().FireSourceBuffer(kPort));
  ASSERT_TRUE(WaitUntil([&] { return cFeeder.Done(); }));
  EXPECT_EQ(0, cFeeder.Result());
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{m_vecBlock}), m_cFixture.PlayerPorts().Taken(kPort));
  EXPECT_EQ(2u, CiuTest::CallsOf("MP4Play_InputData").size());
}

TEST_F(SoftPlayerFeeding, AReleaseLetsAWaitingFeederGoAndLaterBlocksAreDroppedUntilAllowed) {
  auto pPlayer = Opened(2);
  ASSERT_EQ(0, pPlayer->Play(1));
  const uint32_t dwArmsBefore = m_cFixture.PlayerPorts().ArmCount(kPort);
  m_cFixture.PlayerPorts().SetRefuseInput(kPort, true);
  CLogCapture cLog;
  {
    CFeeder cFeeder(*pPlayer, m_vecBlock);
    ASSERT_TRUE(
        WaitUntil([&] { return m_cFixture.PlayerPorts().ArmCount(kPort) > dwArmsBefore; }));
    pPlayer->ReleaseInput();
    ASSERT_TRUE(WaitUntil([&] { return cFeeder.Done(); }));
    EXPECT_EQ(0, cFeeder.Result());
  }
  EXPECT_EQ(1, cLog.Count("退出灌数据线程\n"));
  m_cFixture.PlayerPorts().SetRefuseInput(kPort, false);
  const std::size_t nOffers = CiuTest::CallsOf("MP4Play_InputData").size();
  EXPECT_EQ(0, pPlayer->InputData(m_vecBlock.data(), 300));
  EXPECT_EQ(nOffers, CiuTest::CallsOf("MP4Play_InputData").size());
  pPlayer->AllowInput();
  EXPECT_EQ(0, pPlayer->InputData(m_vecBlock.data(), 300));
  EXPECT_EQ(1u, m_cFixture.PlayerPorts().Taken(kPort).size());
}

// ---------------------------------------------------------------- a library lacking a function

class SoftPlayerWithoutGetColor : public SoftPlayerTest {
 protected:
  SoftPlayerWithoutGetColor() : SoftPlayerTest(CiuTest::FakeFolder("player-nocolor")) {}
};

TEST_F(SoftPlayerWithoutGetColor, ServesEverythingButTheImageColour) {
  auto pPlayer = Opened(1);
  ASSERT_EQ(0, pPlayer->Play(1));
  EXPECT_EQ(0, pPlayer->Pause(1));
  EXPECT_EQ(0, pPlayer->SetBright(3));
  CLogCapture cLog;
  int32_t nBrightness = 0;
  EXPECT_EQ(10200, pPlayer->GetImageColor(&nBrightness, nullptr, nullptr, nullptr));
  ASSERT_EQ(1u, cLog.Messages().size());
  EXPECT_EQ(0u, cLog.Messages()[0].find("CSoftPlayer::GetImageColor line:"));
  EXPECT_NE(std::string::npos, cLog.Messages()[0].find(":sdk.sp.soGetImageColor = NULL"));
  EXPECT_EQ(0, pPlayer->Close());
}

}  // namespace
