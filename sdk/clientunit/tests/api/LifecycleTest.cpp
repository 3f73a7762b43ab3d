/*
 * Checks how the exports behave around the library's started state: which calls are refused with 2
 * while it is stopped, which work regardless, and how repeated or concurrent starts and stops are
 * answered. The state is global to the process, so the fixture stops the library around each of
 * its tests and a test that needs it running starts it itself. CLogCapture diverts the log lines
 * so that a refusal can be matched with the line it writes, and CGlobalObject gives access to the
 * internal state behind the exports. The last test needs no library state and drives the exception
 * guard RunExport directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "KestoClient.h"
#include "LogCapture.h"

namespace {

// Every test begins and ends with the library stopped.
class LifecycleTest : public ::testing::Test {
 protected:
  // The answer is ignored on purpose: 0 and 2 both leave the library stopped.
  void SetUp() override { KestoClient_Stop(); }
  // Runs even when an ASSERT ended the test early, so a started library does not leak into the
  // next test.
  void TearDown() override { KestoClient_Stop(); }
};

TEST_F(LifecycleTest, StartTwiceStopTwiceAndRestart) {
  // SetUp has already stopped the library, so this stop finds nothing to do and answers 2.
  EXPECT_EQ(2, KestoClient_Stop());
  EXPECT_EQ(0, KestoClient_Start());
  {
    // The block limits the capture to the refused start; the sink is removed at its end.
    CLogCapture cLog;
    EXPECT_EQ(13, KestoClient_Start());
    // Both texts must occur in the same line. What stands between them is left open.
    EXPECT_EQ(1u,
              cLog.Count({"[Sarvik] KestoClientLifecycle.cpp KestoClient_Start ", " Failed.\n"}));
  }
  EXPECT_EQ(0, KestoClient_Stop());
  EXPECT_EQ(2, KestoClient_Stop());
  EXPECT_EQ(0, KestoClient_Start());
  EXPECT_EQ(0, KestoClient_Stop());
  // Ends started, which leaves the stop to TearDown.
  EXPECT_EQ(0, KestoClient_Start());
}

TEST_F(LifecycleTest, StartFillsTheFeatureVersionTable) {
  ASSERT_EQ(0, KestoClient_Start());
  struct tagExpected {
    uint32_t dwIndex;
    uint32_t dwMajor, dwMinor, dwRevision;
    const char* pszName;
  };
  // Samples of the table. Indexes 25 and 31 stand for slots without a feature, which still answer
  // 0 but with version 0.0.0 and an empty name.
  const tagExpected kExpected[] = {{0, 1, 1, 0, "RemoteReboot"},
                                   {1, 1, 0, 0, "ForceIFrame"},
                                   {15, 1, 0, 0, "EventNotice"},
                                   {17, 1, 1, 0, "RealtimeView"},
                                   {21, 1, 1, 0, "HistoryQueryMultiType"},
                                   {24, 1, 0, 0, "SetChromaDefault"},
                                   {25, 0, 0, 0, ""},
                                   {31, 0, 0, 0, ""}};
  const ApplicationLayer::FunctionManager& cFunctions = CGlobalObject::Instance().Functions();
  for (const tagExpected& stExpected : kExpected) {
    // The nines make sure that a zero found afterwards was written by GetVersion and was not there
    // before.
    ApplicationLayer::tagFunctionVersion stVersion{9, 9, 9, 9};
    ASSERT_EQ(0, cFunctions.GetVersion(stExpected.dwIndex, stVersion));
    EXPECT_EQ(stExpected.dwMajor, stVersion.m_dwMajor) << stExpected.dwIndex;
    EXPECT_EQ(stExpected.dwMinor, stVersion.m_dwMinor) << stExpected.dwIndex;
    EXPECT_EQ(stExpected.dwRevision, stVersion.m_dwRevision) << stExpected.dwIndex;
    EXPECT_EQ(0u, stVersion.m_dwReserved);
    EXPECT_STREQ(stExpected.pszName,
                 ApplicationLayer::FunctionManager::FeatureName(stExpected.dwIndex));
  }
  ApplicationLayer::tagFunctionVersion stVersion{};
  // 31 is the last valid index, so 32 is the first one refused, with 1.
  EXPECT_EQ(1, cFunctions.GetVersion(32, stVersion));
}

// Representative exports of every family refuse to work before the start, with the failure line.
struct tagBeforeStart {
  // Serves as the failure message and as the text searched for in the log, so it must match the
  // export called beside it.
  const char* pszName;
  // Wraps exports with different parameters as calls without any, so that one loop can run them
  // all.
  std::function<int32_t()> fnCall;
};

TEST_F(LifecycleTest, ExportsBeforeStartAnswerNotStarted) {
  UserLoginPara stLogin{};
  stLogin.ProtocolType = 2;
  int32_t hHandle = 0;
  CfgInfoBufferV2 stConfig{};
  StreamConnectPara stStream{1, 1, 1, {}};
  MediaDataBlock stBlock{};
  HistoryQueryPara stQuery{};
  ProbePortRange stPorts{1000, 1001};
  PanelStatus stPanel{};
  uint32_t dwValue = 0;
  // The lambdas refer to the locals above and may run only while those live. Arguments matter for
  // exports that check them first: FileDownloadControl with 1 reaches the state check and answers
  // 2, whereas with 2 it would answer 31.
  const std::vector<tagBeforeStart> kCalls = {
      {"KestoClient_UserLogin", [&] { return KestoClient_UserLogin(&hHandle, &stLogin); }},
      {"KestoClient_UserLogout", [&] { return KestoClient_UserLogout(0); }},
      {"KestoClient_SubscribeEvent",
       [&] {
         // A lambda without captures converts to the plain function pointer that the export takes.
         return KestoClient_SubscribeEvent(
             0, 1, [](int32_t, uint32_t, uint32_t, uint32_t, uint32_t, void*) { return 0; },
             nullptr);
       }},
      {"KestoClient_UnSubscribeEvent", [&] { return KestoClient_UnSubscribeEvent(0, 1); }},
      {"KestoClient_DeleteUserForceCB",
       [&] { return KestoClient_DeleteUserForceCB([](int32_t, void*) { return 0; }, nullptr); }},
      {"KestoClient_GetConfigV2", [&] { return KestoClient_GetConfigV2(0, &stConfig); }},
      {"KestoClient_SetConfig", [&] { return KestoClient_SetConfig(0, nullptr); }},
      {"KestoClient_RealStreamConnect",
       [&] { return KestoClient_RealStreamConnect(&hHandle, 0, &stStream); }},
      {"KestoClient_StreamMediaControl", [&] { return KestoClient_StreamMediaControl(0, 1); }},
      {"KestoClient_VoiceStreamSend", [&] { return KestoClient_VoiceStreamSend(0, &stBlock); }},
      {"KestoClient_StreamTransferDisconnect",
       [&] { return KestoClient_StreamTransferDisconnect(0); }},
      {"KestoClient_HistoryStreamDestroy", [&] { return KestoClient_HistoryStreamDestroy(0); }},
      {"KestoClient_HistoryStreamQueryConnect",
       [&] { return KestoClient_HistoryStreamQueryConnect(&hHandle, 0, &stQuery); }},
      {"KestoClient_HistoryLogQueryDisconnect",
       [&] { return KestoClient_HistoryLogQueryDisconnect(0); }},
      {"KestoClient_TransparentChannelDisconnect",
       [&] { return KestoClient_TransparentChannelDisconnect(0); }},
      {"KestoClient_FileDownloadControl", [&] { return KestoClient_FileDownloadControl(0, 1); }},
      {"KestoClient_FileUploadDisconnect", [&] { return KestoClient_FileUploadDisconnect(0); }},
      {"KestoClient_FileQueryDisconnect", [&] { return KestoClient_FileQueryDisconnect(0); }},
      {"KestoClient_DeviceProbeStop", [&] { return KestoClient_DeviceProbeStop(); }},
      {"KestoClient_DeviceProbeResearch",
       [&] { return KestoClient_DeviceProbeResearch(&stPorts); }},
      {"KestoClient_GetDeviceConfigFromHttp",
       [&] { return KestoClient_GetDeviceConfigFromHttp("a", nullptr); }},
      {"KestoClient_DeviceIsOnline",
       [&] { return KestoClient_DeviceIsOnline("127.0.0.1", 1, 1000); }},
      {"KestoClient_PTZControl", [&] { return KestoClient_PTZControl(0, 0, 0, 0, 0, 0, 0); }},
      {"KestoClient_GetDataSize",
       [&] { return KestoClient_GetDataSize(0, 1, 1, 1, "a", "b", 0, &dwValue); }},
      {"KestoClient_DecoderGetConfig", [&] { return KestoClient_DecoderGetConfig(0, nullptr); }},
      {"KestoClient_DecoderChannelGetOSDTime",
       [&] { return KestoClient_DecoderChannelGetOSDTime(0, 0, nullptr, 0); }},
      {"KestoClient_PanelGetStatus", [&] { return KestoClient_PanelGetStatus(0, &stPanel); }},
      {"KestoClient_UploadLogo", [&] { return KestoClient_UploadLogo(0, 0, nullptr); }},
  };
  for (const tagBeforeStart& stCall : kCalls) {
    // A fresh capture for each call, so the count of one cannot include lines of the call before.
    CLogCapture cLog;
    EXPECT_EQ(2, stCall.fnCall()) << stCall.pszName;
    // The spaces around the name keep a longer name from matching, as KestoClient_SetConfigV2
    // would for KestoClient_SetConfig.
    EXPECT_EQ(1u, cLog.Count({std::string(" ") + stCall.pszName + " ", " Failed.\n"}))
        << stCall.pszName;
  }
  // The refused connects and the login share this variable and must leave it untouched.
  EXPECT_EQ(0, hHandle);
}

TEST_F(LifecycleTest, StatelessExportsWorkBeforeStart) {
  int32_t nVersion = 0;
  EXPECT_EQ(0, KestoClient_GetSDKVersionByHandle(3, &nVersion));
  EXPECT_EQ(2, nVersion);
  uint8_t abyHeader[19] = {};
  uint32_t dwLength = 0;
  // Even the handle -1 is accepted. The buffer holds exactly the 19 bytes that the call reports as
  // the length.
  EXPECT_EQ(0, KestoClient_GetFileHeader(-1, abyHeader, &dwLength));
  EXPECT_EQ(19u, dwLength);
  const uint8_t kHeader[19] = {0x00, 0x00, 0x01, 0xC6, 0x4D, 0x50, 0x47, 0x34, 0x01, 0x00,
                               0x1A, 0x00, 0x40, 0x1F, 0x00, 0x60, 0x01, 0x20, 0x01};
  EXPECT_EQ(0, std::memcmp(kHeader, abyHeader, sizeof kHeader));
  EXPECT_EQ(4, KestoClient_GetFileHeader(0, nullptr, &dwLength));
  // Arguments are checked before the state.
  EXPECT_EQ(4, KestoClient_SetScreenSplitMode(0, 0, 17, nullptr));
  // The library is stopped, yet the answer is 31 and not 2, which shows that the control code is
  // judged first.
  EXPECT_EQ(31, KestoClient_FileDownloadControl(0, 2));
  EXPECT_EQ(4, KestoClient_StringToLattice(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(4, KestoClient_DeviceRegisterCB(nullptr));
}

// The version by handle looks only at the handle range, started or not.
TEST_F(LifecycleTest, VersionByHandleIgnoresTheState) {
  struct tagCase {
    int32_t hUser;
    int32_t nVersion;
  };
  // 511 and 512 sit on both sides of the upper limit; -1 lies below the range and is treated like
  // the handles above it.
  const tagCase kCases[] = {{0, 2}, {511, 2}, {512, 1}, {600, 1}, {-1, 1}};
  // The stopped round has to come first, since the start in the second round is not undone until
  // TearDown.
  for (bool bStarted : {false, true}) {
    if (bStarted) {
      ASSERT_EQ(0, KestoClient_Start());
    }
    for (const tagCase& stCase : kCases) {
      int32_t nVersion = 99;
      EXPECT_EQ(0, KestoClient_GetSDKVersionByHandle(stCase.hUser, &nVersion)) << stCase.hUser;
      EXPECT_EQ(stCase.nVersion, nVersion) << stCase.hUser;
    }
    EXPECT_EQ(4, KestoClient_GetSDKVersionByHandle(0, nullptr));
  }
}

TEST_F(LifecycleTest, VersionProbeChecksItsArgumentsWithoutState) {
  for (bool bStarted : {false, true}) {
    if (bStarted) {
      ASSERT_EQ(0, KestoClient_Start());
    }
    int32_t nVersion = 77;
    // 65536 is one more than the highest port number.
    EXPECT_EQ(4, KestoClient_GetSDKVersion("127.0.0.1", 65536, 0, &nVersion));
    EXPECT_EQ(77, nVersion);  // refused before anything is probed or written
    EXPECT_EQ(4, KestoClient_GetSDKVersion(nullptr, 80, 0, &nVersion));
    EXPECT_EQ(4, KestoClient_GetSDKVersion("127.0.0.1", 80, 0, nullptr));
    // No protocol answers (nothing listens): no answer in time, with the version cleared.
    CLogCapture cLog;
    // nVersion still holds 77 from the refused calls, so the 0 checked next proves that it was
    // cleared. The capture began after those refusals and sees only this failure.
    EXPECT_EQ(9, KestoClient_GetSDKVersion("127.0.0.1", 65535, 0, &nVersion));
    EXPECT_EQ(0, nVersion);
    EXPECT_EQ(1u, cLog.Count({" KestoClient_GetSDKVersion ", " Failed.\n"}));
  }
}

TEST_F(LifecycleTest, DeleteUserForceCallBackIsKeptUntilReplaced) {
  ASSERT_EQ(0, KestoClient_Start());
  DeleteUserForceCallBack pfnFirst = [](int32_t, void*) { return 1; };
  // Only the address matters, as a user pointer that can be recognised later.
  int nUser = 0;
  ASSERT_EQ(0, KestoClient_DeleteUserForceCB(pfnFirst, &nUser));
  CLogCapture cLog;
  EXPECT_EQ(4, KestoClient_DeleteUserForceCB(nullptr, nullptr));
  EXPECT_EQ(1u, cLog.Count({"KestoClient_DeleteUserForceCB cbDeleteUserForce is NULL\n"}));
  DeleteUserForceCallBack pfnKept = nullptr;
  void* pKept = nullptr;
  // Reads the stored pair from the internal object, because no export used here returns it. The
  // refused null must have replaced neither the function nor its user pointer.
  CGlobalObject::Instance().DeleteUserForce().GetCallBack(pfnKept, pKept);
  EXPECT_EQ(pfnFirst, pfnKept);
  EXPECT_EQ(&nUser, pKept);
}

// Start and Stop through the exports from several threads: every answer is one of the
// documented ones and the final state agrees with them.
TEST_F(LifecycleTest, ConcurrentStartAndStopAgreeWithTheState) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::atomic<int> nStarted{0};
  std::atomic<int> nStopped{0};
  std::atomic<int> nUnexpected{0};
  CLogCapture cLog;  // keeps the refusal lines off the test output
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads already run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Neighbouring threads begin with opposite calls and each one alternates, so the 1200
        // calls are 600 starts and 600 stops that compete with each other.
        bool bStart = (i + t) % 2 == 0;
        int32_t nResult = bStart ? KestoClient_Start() : KestoClient_Stop();
        if (nResult == 0) {
          (bStart ? nStarted : nStopped).fetch_add(1);
        } else if (nResult != (bStart ? 13 : 2)) {
          nUnexpected.fetch_add(1);
        }
      }
    });
  }
  // The counters are final only after all threads have been joined.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, nUnexpected.load());
  // From a stopped library, successful starts and stops must take turns, so the starts lead by one
  // at most. For example, 410 starts and 409 stops give 1, which means started; equal numbers give
  // 0, which means stopped.
  int nBalance = nStarted.load() - nStopped.load();
  ASSERT_TRUE(nBalance == 0 || nBalance == 1) << nBalance;
  EXPECT_EQ(nBalance == 1, CGlobalObject::Instance().Service().IsStarted());
  EXPECT_EQ(nBalance == 1 ? 0 : 2, KestoClient_Stop());
}

TEST(ExportGuardTest, AnExceptionIsLoggedOnceAndAnsweredWithFailure) {
  CLogCapture cLog;
  // RunExport has to turn the exception into the answer 1, so that none passes through the C
  // interface.
  int32_t nResult = ApplicationLayer::RunExport(
      "KestoClient_Sample",
      [](const ApplicationLayer::CExportFrame&) -> int { throw std::runtime_error("boom"); });
  EXPECT_EQ(1, nResult);
  ASSERT_EQ(1u, cLog.Lines().size());
  // A find result of 0 means that the line begins with this text, which names the file of the
  // RunExport call.
  EXPECT_EQ(0u, cLog.Lines()[0].find("[Sarvik] LifecycleTest.cpp KestoClient_Sample "));
  EXPECT_NE(std::string::npos, cLog.Lines()[0].find(" boom.\n"));
  // Drops the first line so that the count below covers the second call alone.
  cLog.Clear();
  // An int does not derive from std::exception and has no message, so the line ends in the general
  // " Failed." instead.
  nResult = ApplicationLayer::RunExport(
      "KestoClient_Sample", [](const ApplicationLayer::CExportFrame&) -> int { throw 5; });
  EXPECT_EQ(1, nResult);
  EXPECT_EQ(1u, cLog.Count({"KestoClient_Sample", " Failed.\n"}));
}

}  // namespace
