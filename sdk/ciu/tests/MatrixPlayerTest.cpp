// The decoder-card player over a fake card library: Open, input taken and refused (a recorded
// stream waits for the card's source-buffer callback, whose buffer is kept), the snapshot through
// the card's own BMP writer, the video output, and the operations in the card's result senses.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "CMatrixPlayer.h"
#include "CiuTestSupport.h"

namespace {

using CIU::CMatrixPlayer;
using CiuTest::CLogCapture;
using CiuTest::CUnitFixture;
using CiuTest::LastWords;

constexpr int32_t kPort = 0;

bool WaitUntil(const std::function<bool()>& fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class MatrixPlayerTest : public testing::Test {
 protected:
  std::unique_ptr<CMatrixPlayer> Opened(int32_t nKind, int32_t nShowMode = 1) {
    auto pPlayer = std::make_unique<CMatrixPlayer>(m_cFixture.Matrix());
    int32_t nPort = -1;
    m_cFixture.Matrix().mtLockNewPort(&nPort);
    EXPECT_EQ(kPort, nPort);
    EXPECT_EQ(0, pPlayer->Open(kPort, nKind, nShowMode, 0xABCDEF, CIU::kDefaultFileHeader, 19,
                               2, nullptr, 0));
    return pPlayer;
  }

  CUnitFixture m_cFixture;
};

TEST_F(MatrixPlayerTest, OpenSetsTheModeTheDisplayAndTheSourceBuffer) {
  CFakeRecorder::ClearCalls();
  auto pPlayer = Opened(2);
  std::vector<std::string> vecNames = CFakeRecorder::Names();
  vecNames.erase(vecNames.begin());
  EXPECT_EQ((std::vector<std::string>{"MP4Sys_DecSetStreamOpenMode", "MP4Sys_SetDecDisplayMode",
                                      "MP4Sys_DecOpenStream", "MP4Sys_DecSetSourceBufCallBack"}),
            vecNames);
  EXPECT_EQ((std::vector<uint64_t>{kPort, 1}), LastWords("MP4Sys_DecSetStreamOpenMode"));
  EXPECT_EQ((std::vector<uint64_t>{1}), LastWords("MP4Sys_SetDecDisplayMode"));
  EXPECT_EQ(0x1F4000u, LastWords("MP4Sys_DecOpenStream")[3]);
  EXPECT_EQ(10000u, LastWords("MP4Sys_DecSetSourceBufCallBack")[1]);
  EXPECT_EQ(2, pPlayer->GetPlayerType());
}

TEST_F(MatrixPlayerTest, OverlaySetsTheColourKeyAndARefusedKeyFailsTheOpen) {
  CFakeRecorder::ClearCalls();
  auto pPlayer = Opened(1, 2);
  EXPECT_EQ((std::vector<uint64_t>{0xABCDEF}), LastWords("MP4Sys_SetOverlayColorKey"));
  EXPECT_TRUE(CiuTest::CallsOf("MP4Sys_SetDecDisplayMode").empty());
  EXPECT_EQ((std::vector<uint64_t>{kPort, 0}), LastWords("MP4Sys_DecSetStreamOpenMode"));

  CFakeRecorder::SetResult("MP4Sys_SetOverlayColorKey", 3);
  CMatrixPlayer cOther(m_cFixture.Matrix());
  CLogCapture cLog;
  EXPECT_EQ(10201, cOther.Open(5, 1, 2, 1, CIU::kDefaultFileHeader, 19, 0, nullptr, 0));
  EXPECT_EQ((std::vector<std::string>{"设置硬解通道5的Overlay关键色失败,返回  3\n"}),
            cLog.Messages());
}

class CFeeder {
 public:
  CFeeder(CMatrixPlayer& cPlayer, const std::vector<uint8_t>& vecBlock)
      : m_thread([&cPlayer, &vecBlock, this] {
          cPlayer.InputData(vecBlock.data(), static_cast<uint32_t>(vecBlock.size()));
          m_bDone = true;
        }) {}
  ~CFeeder() { m_thread.join(); }
  bool Done() const { return m_bDone.load(); }

 private:
  std::atomic<bool> m_bDone{false};
  std::thread m_thread;
};

TEST_F(MatrixPlayerTest, InputIsTakenOrDroppedForALiveStream) {
  const std::vector<uint8_t> vecBlock(100, 1);
  auto pPlayer = Opened(1);
  ASSERT_EQ(0, pPlayer->Play(7));
  EXPECT_EQ(0, pPlayer->InputData(vecBlock.data(), 100));
  m_cFixture.CardPorts().SetRefuseInput(kPort, true);
  EXPECT_EQ(0, pPlayer->InputData(vecBlock.data(), 100));
  EXPECT_EQ(1u, m_cFixture.CardPorts().Taken(kPort).size());
  EXPECT_EQ(2u, CiuTest::CallsOf("MP4Sys_DecInputData").size());
}

TEST_F(MatrixPlayerTest, ARecordedStreamWaitsForTheCardsCallbackWhichKeepsTheBufferedInput) {
  const std::vector<uint8_t> vecBlock(100, 2);
  auto pPlayer = Opened(2);
  ASSERT_EQ(0, pPlayer->Play(7));
  const uint32_t dwArmsBefore = m_cFixture.CardPorts().ArmCount(kPort);
  m_cFixture.CardPorts().SetRefuseInput(kPort, true);
  CFeeder cFeeder(*pPlayer, vecBlock);
  ASSERT_TRUE(WaitUntil([&] { return m_cFixture.CardPorts().ArmCount(kPort) > dwArmsBefore; }));
  EXPECT_FALSE(cFeeder.Done());
  m_cFixture.CardPorts().SetRefuseInput(kPort, false);
  ASSERT_TRUE(m_cFixture.CardPorts().FireSourceBuffer(kPort));
  ASSERT_TRUE(WaitUntil([&] { return cFeeder.Done(); }));
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{vecBlock}), m_cFixture.CardPorts().Taken(kPort));
  // The callback woke the feeder and threw nothing away.
  EXPECT_TRUE(CiuTest::CallsOf("MP4Sys_DecResetSourceBuffer").empty());
}

TEST_F(MatrixPlayerTest, TheSnapshotGoesThroughTheCardsBmpWriter) {
  auto pPlayer = Opened(1);
  CFakeRecorder::ClearCalls();
  ASSERT_EQ(0, pPlayer->Snap("/tmp/card-shot.bmp"));
  EXPECT_EQ(0x384000u, LastWords("MP4Sys_DecSnapShot")[2]);
  const std::vector<FakeCall> vecSaves = CiuTest::CallsOf("MP4Sys_SaveYUVToBmpFile");
  ASSERT_EQ(1u, vecSaves.size());
  EXPECT_EQ("/tmp/card-shot.bmp", vecSaves[0].strText);
  EXPECT_EQ(LastWords("MP4Sys_DecSnapShot")[1], vecSaves[0].words[1]);
  EXPECT_EQ(16u, vecSaves[0].words[2]);
  EXPECT_EQ(8u, vecSaves[0].words[3]);

  struct SnapCase {
    const char* pszName;
    const char* pszPath;
    const char* pszFailing;
    int32_t nScript;
    int nExpected;
    const char* pszMessage;
  };
  const std::vector<SnapCase> vecCases = {
      {"NoFileName", nullptr, nullptr, 0, 10001, "截图要保存的文件名为NULL\n"},
      {"NoPicture", "/tmp/x.bmp", "MP4Sys_DecSnapShot", FAKE_FAIL, 10201,
       "获取单帧YUV数据失败\n"},
      {"NotWritten", "/tmp/x.bmp", "MP4Sys_SaveYUVToBmpFile", 5, 10201,
       "转换单帧YUV数据致BMP文件时失败\n"},
  };
  for (const SnapCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CFakeRecorder::Reset();
    if (c.pszFailing != nullptr) CFakeRecorder::SetResult(c.pszFailing, c.nScript);
    CLogCapture cLog;
    EXPECT_EQ(c.nExpected, pPlayer->Snap(c.pszPath));
    EXPECT_EQ((std::vector<std::string>{c.pszMessage}), cLog.Messages());
  }
}

TEST_F(MatrixPlayerTest, TheShownTimeIsNotTheCardsAndTheVideoOutputIs) {
  auto pPlayer = Opened(2);
  CFakeRecorder::ClearCalls();
  uint32_t dwSeconds = 0;
  EXPECT_EQ(10100, pPlayer->GetAbsoluteTime(&dwSeconds));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
  EXPECT_EQ(0, pPlayer->SetVideoOutput(1, 2, 3, 4));
  EXPECT_EQ((std::vector<uint64_t>{kPort, 1, 2, 3, 4}), LastWords("MP4Sys_SetDecoderVideoExtOutput"));
  CFakeRecorder::SetResult("MP4Sys_SetDecoderVideoExtOutput", 9);
  CLogCapture cLog;
  EXPECT_EQ(10201, pPlayer->SetVideoOutput(1, 2, 3, 4));
  EXPECT_EQ((std::vector<std::string>{"设置矩阵输出失败，返回码:9\n"}), cLog.Messages());
}

struct CardOperationCase {
  const char* pszName;
  std::function<int(CMatrixPlayer&)> fnCall;
  const char* pszFunction;
  std::vector<uint64_t> vecWords;
  const char* pszFailure;
};

TEST_F(MatrixPlayerTest, EachOperationCallsTheCardAndAnswers10201WithTheCardsResult) {
  const std::vector<CardOperationCase> vecCases = {
      {"Pause", [](CMatrixPlayer& p) { return p.Pause(1); }, "MP4Sys_DecPause", {kPort, 1},
       "暂停流失败，返回码:0\n"},
      {"Stop", [](CMatrixPlayer& p) { return p.Stop(); }, "MP4Sys_DecStop", {kPort},
       "停止流失败，返回码:0\n"},
      {"PlayAudio", [](CMatrixPlayer& p) { return p.PlayAudio(); }, "MP4Sys_DecPlaySound",
       {kPort, 0}, "播放声音失败，返回码:0\n"},
      {"StopAudio", [](CMatrixPlayer& p) { return p.StopAudio(); }, "MP4Sys_DecStopSound", {kPort},
       "停止播放声音失败，返回码:0\n"},
      {"SetVolume", [](CMatrixPlayer& p) { return p.SetVolume(3); }, "MP4Sys_DecSetVolume",
       {kPort, 3}, "改变声音失败，返回码:0\n"},
      {"Fast", [](CMatrixPlayer& p) { return p.Fast(); }, "MP4Sys_DecFast", {kPort},
       "快速播放失败，返回码:0\n"},
      {"Slow", [](CMatrixPlayer& p) { return p.Slow(); }, "MP4Sys_DecSlow", {kPort},
       "慢速播放失败，返回码:0\n"},
      {"OneByOneForward", [](CMatrixPlayer& p) { return p.OneByOneForward(); },
       "MP4Sys_DecOneByOne", {kPort}, "单帧进播放时失败，返回码:0\n"},
      {"OneByOneBackward", [](CMatrixPlayer& p) { return p.OneByOneBackward(); },
       "MP4Sys_DecOneByOneBack", {kPort}, "单帧退播放时失败，返回码:0\n"},
      {"SetBright", [](CMatrixPlayer& p) { return p.SetBright(4); }, "MP4Sys_DecChangeBright",
       {kPort, 4}, "修改亮度失败，返回码:0\n"},
      {"SetContrast", [](CMatrixPlayer& p) { return p.SetContrast(5); },
       "MP4Sys_DecChangeContrast", {kPort, 5}, "修改对比度失败，返回码:0\n"},
      {"HighQuality", [](CMatrixPlayer& p) { return p.SetPictureQuality(2); },
       "MP4Sys_DecSetPicQuality", {kPort, 1}, "设置图像显示质量失败，返回码:0\n"},
      {"ResetSourceBuffer", [](CMatrixPlayer& p) { return p.ResetSourceBuffer(); },
       "MP4Sys_DecResetSourceBuffer", {kPort}, "重置缓冲区失败，返回码:0\n"},
      {"Close", [](CMatrixPlayer& p) { return p.Close(); }, "MP4Sys_DecCloseStream", {kPort},
       "关闭流失败，返回码:0\n"},
      {"Play", [](CMatrixPlayer& p) { return p.Play(42); }, "MP4Sys_DecPlay", {kPort, 42},
       "播放流失败，返回码:0\n"},
  };
  auto pPlayer = Opened(1);
  for (const CardOperationCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CFakeRecorder::Reset();
    EXPECT_EQ(0, c.fnCall(*pPlayer));
    EXPECT_EQ(c.vecWords, LastWords(c.pszFunction));
    CFakeRecorder::SetResult(c.pszFunction, FAKE_FAIL);
    CLogCapture cLog;
    EXPECT_EQ(10201, c.fnCall(*pPlayer));
    EXPECT_EQ((std::vector<std::string>{c.pszFailure}), cLog.Messages());
  }
}

TEST_F(MatrixPlayerTest, TheGettersTakeTheCardsValueOrFail) {
  auto pPlayer = Opened(1);
  uint32_t dwValue = 0;
  EXPECT_EQ(10001, pPlayer->GetPlayedTime(nullptr));
  EXPECT_EQ(10001, pPlayer->GetPlayedFrameCount(nullptr));
  EXPECT_EQ(10201, pPlayer->GetPlayedTime(&dwValue));
  CFakeRecorder::SetResult("MP4Sys_DecGetCurrentFrameNum", 33);
  EXPECT_EQ(0, pPlayer->GetPlayedFrameCount(&dwValue));
  EXPECT_EQ(33u, dwValue);
  int32_t anColour[4] = {};
  EXPECT_EQ(0, pPlayer->GetImageColor(&anColour[0], &anColour[1], &anColour[2], &anColour[3]));
  EXPECT_EQ((std::vector<int32_t>{5, 6, 7, 8}), std::vector<int32_t>(anColour, anColour + 4));
}

}  // namespace
