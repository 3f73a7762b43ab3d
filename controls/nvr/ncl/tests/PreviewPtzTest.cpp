#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DVSADevice.h"
#include "NclTestSupport.h"
#include "PlayerDrawing.h"
#include "Preview.h"
#include "Ptz.h"

namespace {

using NCL::DVSADevice;
using NCL::Preview;
using NclTest::ShortNames;
using NclTest::tagLoginBlocks;

// What the frame and stop hooks saw.
struct tagHookLog {
  std::mutex lock;
  std::vector<int32_t> vecFrameStreams;
  std::vector<uint32_t> vecFrameLengths;
  std::thread::id frameThread;
  std::vector<int32_t> vecStopped;
};
tagHookLog* g_pHooks = nullptr;

int32_t OnFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
  std::lock_guard<std::mutex> guard(g_pHooks->lock);
  g_pHooks->vecFrameStreams.push_back(hStream);
  g_pHooks->vecFrameLengths.push_back(pFrame->m_dwLength);
  g_pHooks->frameThread = std::this_thread::get_id();
  EXPECT_EQ(nullptr, pUser);
  return 0;
}

void OnStopped(int32_t hStream) {
  std::lock_guard<std::mutex> guard(g_pHooks->lock);
  g_pHooks->vecStopped.push_back(hStream);
}

class CPreviewTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    g_pHooks = &m_hooks;
    NCL::SetPreviewMediaCallback(&OnFrame);
    NCL::SetPreviewStoppedHook(&OnStopped);
    tagLoginBlocks blocks(4);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<DVSADevice>("10.0.0.7");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    m_fake.ClearCalls();
  }
  void TearDown() override {
    m_pDevice.reset();
    CNclTest::TearDown();
    g_pHooks = nullptr;
  }
  Preview& PreviewOf(int i) { return *m_pDevice->GetChannel(i)->GetPreview(); }
  NCL::Ptz& PtzOf(int i) { return *m_pDevice->GetChannel(i)->GetPtz(); }

  tagHookLog m_hooks;
  std::unique_ptr<DVSADevice> m_pDevice;
};

TEST_F(CPreviewTest, StartConnectsRegistersOpensAndPlays) {
  NCL::PreviewStartParams stParams;
  stParams.nMediaType = 5;
  stParams.hWindow = 0x5150;
  Preview& preview = PreviewOf(2);
  ASSERT_TRUE(preview.Start(stParams));
  EXPECT_EQ((std::vector<std::string>{"RealStreamConnect", "StreamMediaCB", "StreamOpen", "StreamPlay"}),
            ShortNames(m_fake.CallNames()));
  const NCL::tagCiuCall connect = m_fake.CallsOf("KestoCIU_RealStreamConnect")[0];
  EXPECT_EQ(m_pDevice->GetHandle(), connect.vecArguments[0]);
  StreamConnectPara stConnect;
  std::memcpy(&stConnect, connect.vecRecord.data(), sizeof stConnect);
  EXPECT_EQ(2, stConnect.m_nChannel);
  EXPECT_EQ(1, stConnect.m_nTransferMode);
  EXPECT_EQ(5, stConnect.m_nMediaType);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0}),
            (std::vector<int32_t>{stConnect.m_anExtra[0], stConnect.m_anExtra[1], stConnect.m_anExtra[2]}));
  const int32_t hStream = preview.GetStreamHandle();
  EXPECT_EQ((std::vector<int64_t>{hStream, 1, 1, 0xFFFFFF, 0, 0, 0}),
            m_fake.CallsOf("KestoCIU_StreamOpen")[0].vecArguments);
  EXPECT_EQ((std::vector<int64_t>{hStream, 0x5150}), m_fake.CallsOf("KestoCIU_StreamPlay")[0].vecArguments);
  EXPECT_TRUE(preview.IsStarted());
  EXPECT_TRUE(preview.IsPlaying());
  EXPECT_EQ(8, preview.GetBright());
  EXPECT_EQ(8, preview.GetContrast());
  EXPECT_TRUE(Logged("[dbg] KestoCIU_RealStreamConnect hUser " + std::to_string(m_pDevice->GetHandle())));
  EXPECT_TRUE(Logged("[dbg] KestoCIU_RealStreamConnect 0"));

  // Frames of the stream reach the live view's callback on the unit's thread.
  m_fake.DeliverMediaFrame(hStream, std::vector<uint8_t>(1234, 7), 1);
  m_fake.DeliverMediaFrame(hStream, std::vector<uint8_t>(99, 7), 2);
  ASSERT_TRUE(m_fake.WaitForDeliveries());
  {
    std::lock_guard<std::mutex> guard(m_hooks.lock);
    EXPECT_EQ((std::vector<int32_t>{hStream, hStream}), m_hooks.vecFrameStreams);
    EXPECT_EQ((std::vector<uint32_t>{1234, 99}), m_hooks.vecFrameLengths);
    EXPECT_EQ(m_fake.CallbackThreadId(), m_hooks.frameThread);
  }

  m_fake.ClearCalls();
  ASSERT_TRUE(preview.Stop());
  EXPECT_EQ((std::vector<std::string>{"RealStreamDisconnect", "StreamStop"}), ShortNames(m_fake.CallNames()));
  EXPECT_FALSE(preview.IsStarted());
  EXPECT_FALSE(preview.IsPlaying());
  EXPECT_TRUE(Logged("[dbg] Channel 3 Preview::Stop() KestoCIU_RealStreamDisconnect()"));
  std::lock_guard<std::mutex> guard(m_hooks.lock);
  EXPECT_EQ((std::vector<int32_t>{hStream}), m_hooks.vecStopped);
}

TEST_F(CPreviewTest, AFailingStepUndoesTheStart) {
  struct tagCase {
    const char* pszFunction;
    int32_t nResult;
    std::vector<std::string> vecCalls;
    bool bDisconnected;
  };
  const tagCase cases[] = {
      // 8: the unit's stream table is full; 17: the device refused the stream.
      {"KestoCIU_RealStreamConnect", 8, {"RealStreamConnect"}, false},
      {"KestoCIU_RealStreamConnect", 17, {"RealStreamConnect"}, false},
      // Without the frame callback nothing would reach the recorder: the start fails.
      {"KestoCIU_StreamMediaCB", 10101, {"RealStreamConnect", "StreamMediaCB", "RealStreamDisconnect", "StreamStop"}, true},
      {"KestoCIU_StreamOpen", 10102,
       {"RealStreamConnect", "StreamMediaCB", "StreamOpen", "RealStreamDisconnect", "StreamStop"}, true},
      {"KestoCIU_StreamPlay", 10103,
       {"RealStreamConnect", "StreamMediaCB", "StreamOpen", "StreamPlay", "RealStreamDisconnect", "StreamStop"}, true},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszFunction);
    m_fake.ClearCalls();
    {
      std::lock_guard<std::mutex> guard(m_hooks.lock);
      m_hooks.vecStopped.clear();
    }
    m_fake.QueueResult(stCase.pszFunction, stCase.nResult);
    Preview& preview = PreviewOf(0);
    EXPECT_FALSE(preview.Start(NCL::PreviewStartParams{}));
    EXPECT_EQ(stCase.nResult, preview.GetLastError()) << "the reason reaches the cell";
    EXPECT_EQ(stCase.vecCalls, ShortNames(m_fake.CallNames()));
    EXPECT_FALSE(preview.IsStarted());
    EXPECT_FALSE(preview.IsPlaying());
    std::lock_guard<std::mutex> guard(m_hooks.lock);
    EXPECT_EQ(stCase.bDisconnected ? 1u : 0u, m_hooks.vecStopped.size()) << "the recorder forgets the header";
  }
  EXPECT_TRUE(Logged("[ERROR] KestoCIU_StreamMediaCB"));
  ASSERT_TRUE(PreviewOf(0).Start(NCL::PreviewStartParams{}));
  EXPECT_EQ(0, PreviewOf(0).GetLastError()) << "a start that succeeded leaves no reason behind";
}

TEST_F(CPreviewTest, AStoppedPreviewPassesNoHandleAndARefusedStopKeepsIt) {
  Preview& preview = PreviewOf(1);
  m_fake.SetDefaultResult("KestoCIU_StreamChangeBright", 10002);  // the unit refuses handle -1
  EXPECT_FALSE(preview.SetBright(3));
  EXPECT_EQ(-1, m_fake.CallsOf("KestoCIU_StreamChangeBright")[0].vecArguments[0]);
  EXPECT_EQ(8, preview.GetBright());

  ASSERT_TRUE(preview.Start(NCL::PreviewStartParams{}));
  const int32_t hStream = preview.GetStreamHandle();
  m_fake.QueueResult("KestoCIU_StreamChangeBright", 0);
  EXPECT_TRUE(preview.SetBright(15));
  EXPECT_EQ(15, preview.GetBright());
  EXPECT_FALSE(preview.SetBright(2)) << "rejected";
  EXPECT_EQ(15, preview.GetBright());
  m_fake.QueueResult("KestoCIU_StreamChangeContrast", 4);
  EXPECT_FALSE(preview.SetContrast(1));
  EXPECT_TRUE(preview.SetContrast(0));
  EXPECT_EQ(0, preview.GetContrast());
  EXPECT_EQ(15, Preview::MaxLevel());

  EXPECT_TRUE(preview.SnapShot("/tmp/shot.bmp"));
  EXPECT_EQ("/tmp/shot.bmp", m_fake.CallsOf("KestoCIU_StreamSnapShot")[0].strText);
  EXPECT_TRUE(preview.EnableSound(true));
  m_fake.QueueResult("KestoCIU_StreamStopSound", 10101);
  EXPECT_FALSE(preview.EnableSound(false));
  EXPECT_TRUE(Logged("[dbg] KestoCIU_StreamPlaySound returned 0"));
  EXPECT_TRUE(Logged("[dbg] KestoCIU_StreamStopSound returned 10101"));
  EXPECT_TRUE(preview.ForceIFrame(m_pDevice->GetHandle()));
  EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 1}), m_fake.CallsOf("KestoCIU_ForceIFrame")[0].vecArguments);
  int32_t nIndex = -1;
  EXPECT_TRUE(preview.GetChannelIndex(nIndex));
  EXPECT_EQ(1, nIndex);

  m_fake.QueueResult("KestoCIU_RealStreamDisconnect", 19);
  EXPECT_FALSE(preview.Stop());
  EXPECT_TRUE(preview.IsStarted()) << "a failed disconnect keeps the stream";
  EXPECT_EQ(hStream, preview.GetStreamHandle());
  {
    std::lock_guard<std::mutex> guard(m_hooks.lock);
    EXPECT_EQ((std::vector<int32_t>{hStream}), m_hooks.vecStopped) << "told in every case";
  }
  // The channel goes with the device and disconnects the stream on its way.
  m_fake.ClearCalls();
  m_pDevice.reset();
  std::vector<NCL::tagCiuCall> vecDisconnects = m_fake.CallsOf("KestoCIU_RealStreamDisconnect");
  ASSERT_EQ(1u, vecDisconnects.size());
  EXPECT_EQ(hStream, vecDisconnects[0].vecArguments[0]);
  EXPECT_TRUE(Logged("[dbg] Channel 2 Preview::~Preview() ZO4Zer_ClientStop()"));
}

std::atomic<int> g_nDrawingReleases{0};
void CountDrawingRelease() { ++g_nDrawingReleases; }

// Every stop (a second one, and one the unit refuses, too) and the destruction of a started
// preview stop the stream's player and free the player's drawing, so that the previews of the
// configuration pages leave nothing behind.
TEST_F(CPreviewTest, StopsAndTheDestructionStopThePlayerAndFreeItsDrawing) {
  NCL::SetPlayerDrawingRelease(&CountDrawingRelease);
  const int nBefore = g_nDrawingReleases.load();
  Preview& preview = PreviewOf(0);
  ASSERT_TRUE(preview.Start(NCL::PreviewStartParams{}));
  const int32_t hStream = preview.GetStreamHandle();
  m_fake.ClearCalls();
  EXPECT_TRUE(preview.Stop());
  EXPECT_EQ((std::vector<std::string>{"RealStreamDisconnect", "StreamStop"}), ShortNames(m_fake.CallNames()));
  EXPECT_EQ(hStream, m_fake.CallsOf("KestoCIU_StreamStop").at(0).vecArguments.at(0));
  EXPECT_EQ(nBefore + 1, g_nDrawingReleases.load());
  m_fake.ClearCalls();
  preview.Stop();
  EXPECT_EQ(-1, m_fake.CallsOf("KestoCIU_StreamStop").at(0).vecArguments.at(0)) << "the second stop has no handle";
  EXPECT_EQ(nBefore + 2, g_nDrawingReleases.load()) << "and frees the drawing all the same";

  Preview& refused = PreviewOf(1);
  ASSERT_TRUE(refused.Start(NCL::PreviewStartParams{}));
  const int32_t hRefused = refused.GetStreamHandle();
  m_fake.ClearCalls();
  m_fake.QueueResult("KestoCIU_RealStreamDisconnect", 19);
  EXPECT_FALSE(refused.Stop());
  EXPECT_EQ(hRefused, m_fake.CallsOf("KestoCIU_StreamStop").at(0).vecArguments.at(0));
  EXPECT_EQ(nBefore + 3, g_nDrawingReleases.load());

  // The channels go with the device: the started stream is disconnected, stopped and freed.
  m_fake.ClearCalls();
  m_pDevice.reset();
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_RealStreamDisconnect").size());
  const auto vecStops = m_fake.CallsOf("KestoCIU_StreamStop");
  ASSERT_EQ(1u, vecStops.size());
  EXPECT_EQ(hRefused, vecStops[0].vecArguments.at(0));
  EXPECT_EQ(nBefore + 4, g_nDrawingReleases.load());
  NCL::SetPlayerDrawingRelease(nullptr);
}

TEST_F(CPreviewTest, OnALoggedOutDeviceTheConnectGetsNoHandle) {
  ASSERT_TRUE(m_pDevice->Logout());
  m_fake.ClearCalls();
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 4);
  EXPECT_FALSE(PreviewOf(0).Start(NCL::PreviewStartParams{}));
  EXPECT_EQ(static_cast<int64_t>(0xFFFFFFFFu), m_fake.CallsOf("KestoCIU_RealStreamConnect")[0].vecArguments[0]);
}

TEST_F(CPreviewTest, EveryPtzCommandSendsItsCodeAndARefusalAnswersTrue) {
  using NCL::Ptz;
  struct tagCase {
    std::function<bool(Ptz&)> fnCommand;
    uint32_t dwCode;
    int32_t nArgument1, nArgument2;
  };
  const tagCase cases[] = {
      {[](Ptz& p) { return p.Osd(true); }, 1, 1, 0},
      {[](Ptz& p) { return p.Wiper(false); }, 2, 0, 0},
      {[](Ptz& p) { return p.AutoScan(true); }, 3, 1, 0},
      {[](Ptz& p) { return p.Zoom11(Ptz::eStart, 4); }, 11, 1, 4},
      {[](Ptz& p) { return p.Zoom12(Ptz::eStop, 4); }, 12, 0, 4},
      {[](Ptz& p) { return p.Focus13(Ptz::eStart, 2); }, 13, 1, 2},
      {[](Ptz& p) { return p.Focus14(Ptz::eStart, 3); }, 14, 1, 3},
      {[](Ptz& p) { return p.Iris15(Ptz::eStart, 6); }, 15, 1, 6},
      {[](Ptz& p) { return p.Iris16(Ptz::eStop, 6); }, 16, 0, 6},
      {[](Ptz& p) { return p.Move21(Ptz::eStart, 7); }, 21, 1, 7},
      {[](Ptz& p) { return p.Move22(Ptz::eStart, 8); }, 22, 1, 8},
      {[](Ptz& p) { return p.Move23(Ptz::eStart, 5); }, 23, 1, 5},
      {[](Ptz& p) { return p.Move23(Ptz::eStop, 5); }, 23, 0, 5},
      {[](Ptz& p) { return p.Move24(Ptz::eStart, 1); }, 24, 1, 1},
      {[](Ptz& p) { return p.Move29(Ptz::eStart, 9); }, 29, 1, 9},
      {[](Ptz& p) { return p.Preset40(255); }, 40, 255, 0},
      {[](Ptz& p) { return p.Preset42(0); }, 42, 0, 0},
      {[](Ptz& p) { return p.Command54(3); }, 54, 3, 0},
      {[](Ptz& p) { return p.Command55(4); }, 55, 4, 0},
      {[](Ptz& p) { return p.Command61(1); }, 61, 1, 0},
      {[](Ptz& p) { return p.Command62(1); }, 62, 1, 0},
      {[](Ptz& p) { return p.Command63(2); }, 63, 2, 0},
      {[](Ptz& p) { return p.Command64(2); }, 64, 2, 0},
  };
  Ptz& ptz = PtzOf(3);
  EXPECT_EQ(m_pDevice->GetHandle(), ptz.GetDeviceHandle());
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.dwCode);
    m_fake.ClearCalls();
    EXPECT_FALSE(stCase.fnCommand(ptz)) << "accepted: false";
    m_fake.QueueResult("KestoCIU_PtzControl", 20);
    EXPECT_TRUE(stCase.fnCommand(ptz)) << "refused: true";
    std::vector<NCL::tagCiuCall> vecCalls = m_fake.CallsOf("KestoCIU_PtzControl");
    ASSERT_EQ(2u, vecCalls.size());
    EXPECT_EQ((std::vector<int64_t>{m_pDevice->GetHandle(), 3, stCase.dwCode, stCase.nArgument1,
                                    stCase.nArgument2, 0, 0}),
              vecCalls[0].vecArguments);
    EXPECT_TRUE(Logged("[dbg] PTZ channel 3, command " + std::to_string(stCase.dwCode) + ", " +
                       std::to_string(stCase.nArgument1) + ", " + std::to_string(stCase.nArgument2) +
                       ", 0, 0\n"));
  }
}

}  // namespace
