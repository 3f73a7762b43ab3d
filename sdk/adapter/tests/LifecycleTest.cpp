// Brevan_Start and Brevan_Stop over fake protocol libraries: the order in which the sets are
// created, started and stopped, the interface handed to each started library, libraries that are
// missing or do not start, and start and stop from several threads.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "CBrevanFakeTest.h"

namespace {

using Names = std::vector<std::string>;

// The position of the first line holding the text, or -1.
int IndexOfLine(const std::vector<std::string>& lines, const std::string& strText) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(strText) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

class BrevanLifecycleTest : public CBrevanFakeTest {};

TEST_F(BrevanLifecycleTest, StartCreatesPrivateOnvifRtspAndStartsOnvifPrivateRtsp) {
  ASSERT_EQ(0, Brevan_Start());
  const std::vector<std::string> lines = m_pLog->Lines();
  const int nPrivate = IndexOfLine(lines, "Create CProtocolPrivate\n");
  const int nOnvif = IndexOfLine(lines, "Create CProtocolOnvif\n");
  const int nOnvifOpen = IndexOfLine(lines, "CProtocolSetOnvif OPEN");
  const int nRtsp = IndexOfLine(lines, "Create CProtocolRTSP\n");
  const int nRtspOpen = IndexOfLine(lines, "CProtocolSetRTSP OPEN");
  ASSERT_GE(nPrivate, 0);
  EXPECT_LT(nPrivate, nOnvif);
  EXPECT_LT(nOnvif, nOnvifOpen);
  EXPECT_LT(nOnvifOpen, nRtsp);
  EXPECT_LT(nRtsp, nRtspOpen);

  // Each library is handed the interface right after its start answered 0.
  EXPECT_EQ((Names{"OnvifClient_Start", "OnvifClient_SetProtocolInterface", "KestoClient_Start",
                   "KestoClient_SetProtocolInterface", "Tessarin_Start",
                   "Tessarin_SetProtocolInterface"}),
            CFakeRecorder::Names());
  const uint64_t qwInterface =
      CFakeRecorder::CallsOf("OnvifClient_SetProtocolInterface")[0].words[0];
  EXPECT_NE(0u, qwInterface);
  EXPECT_EQ(qwInterface, CFakeRecorder::CallsOf("KestoClient_SetProtocolInterface")[0].words[0]);
  EXPECT_EQ(qwInterface, CFakeRecorder::CallsOf("Tessarin_SetProtocolInterface")[0].words[0]);

  CFakeRecorder::ClearCalls();
  ASSERT_EQ(0, Brevan_Stop());
  EXPECT_EQ((Names{"OnvifClient_Stop", "KestoClient_Stop", "Tessarin_Stop"}),
            CFakeRecorder::Names());
}

TEST_F(BrevanLifecycleTest, EveryRoutedCallAnswers2BeforeStartAndAfterStop) {
  int32_t hUser = -1;
  UserLoginPara stPara{};
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_UserLogin(&hUser, 0, &stPara));
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_SetAttribute(1, 1000));
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_DeviceProbeStop());
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_DeviceIsOnline("127.0.0.1", 80, 100));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());

  StartAdapter();
  hUser = Login(PROTOCOL_INDEX_PRIVATE, 4321);
  const int32_t hStream = OpenStream(hUser, 8765);
  ASSERT_EQ(0, Brevan_Stop());
  CFakeRecorder::ClearCalls();
  // The handles are still in the tables, but no set is there to take the calls.
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_DeviceControl(hUser, 1));
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_StreamMediaControl(hStream, 1));
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_RealStreamDisconnect(hStream));
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_UserLogout(hUser));
  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_GetFileHeader(0, nullptr, nullptr));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());

  // A new start serves the same handles again.
  StartAdapter();
  EXPECT_EQ(0, Brevan_DeviceControl(hUser, 1));
  ASSERT_EQ(1u, CFakeRecorder::CallsOf("KestoClient_DeviceControl").size());
  EXPECT_EQ(4321,
            static_cast<int32_t>(CFakeRecorder::CallsOf("KestoClient_DeviceControl")[0].words[0]));
}

TEST_F(BrevanLifecycleTest, MissingLibraryLeavesItsSetAbsentAndItsCallsAnswer1) {
  UseLibraries({FAKE_PRIVATE, FAKE_RTSP});
  ASSERT_EQ(0, Brevan_Start());
  EXPECT_FALSE(m_pLog->LinesWith("[Sarvo]").empty());
  EXPECT_TRUE(m_pLog->LinesWith("CProtocolSetOnvif OPEN").empty());
  EXPECT_EQ((Names{"KestoClient_Start", "KestoClient_SetProtocolInterface", "Tessarin_Start",
                   "Tessarin_SetProtocolInterface"}),
            CFakeRecorder::Names());
  CFakeRecorder::ClearCalls();

  int32_t hUser = 77;
  UserLoginPara stPara{};
  EXPECT_EQ(BREVAN_RESULT_NOT_AVAILABLE, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_ONVIF, &stPara));
  EXPECT_EQ(77, hUser);
  EXPECT_EQ(BREVAN_RESULT_NOT_AVAILABLE, Brevan_RegisterDetectOver(nullptr));
  // Device-wide calls skip the absent set and still answer 0.
  EXPECT_EQ(0, Brevan_DeviceProbeExStart(nullptr, nullptr));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());

  // The private protocol works as before.
  hUser = Login(PROTOCOL_INDEX_PRIVATE, 11);
  EXPECT_EQ(0, Brevan_ForceIFrame(hUser, 2));
  EXPECT_EQ(1u, CFakeRecorder::CallsOf("KestoClient_ForceIFrame").size());

  CFakeRecorder::ClearCalls();
  Brevan_Stop();
  EXPECT_EQ((Names{"KestoClient_Stop", "Tessarin_Stop"}), CFakeRecorder::Names());
}

TEST_F(BrevanLifecycleTest, LibraryWhoseStartFailsGetsNoInterfaceAndNoCalls) {
  CFakeRecorder::SetResult("OnvifClient_Start", 9);
  ASSERT_EQ(0, Brevan_Start());
  EXPECT_EQ((Names{"OnvifClient_Start", "KestoClient_Start", "KestoClient_SetProtocolInterface",
                   "Tessarin_Start", "Tessarin_SetProtocolInterface"}),
            CFakeRecorder::Names());
  CFakeRecorder::ClearCalls();

  int32_t hUser = -1;
  UserLoginPara stPara{};
  EXPECT_EQ(BREVAN_RESULT_NOT_AVAILABLE, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_ONVIF, &stPara));
  EXPECT_EQ(0, Brevan_DeviceProbeStop());
  EXPECT_EQ((Names{"KestoClient_DeviceProbeStop", "KestoClient_DeviceProbeStop",
                   "KestoClient_DeviceProbeStop"}),
            CFakeRecorder::Names());

  CFakeRecorder::ClearCalls();
  Brevan_Stop();
  EXPECT_EQ((Names{"KestoClient_Stop", "Tessarin_Stop"}), CFakeRecorder::Names());
}

TEST_F(BrevanLifecycleTest, SecondStartCreatesNothingAndRepeatsTheStarts) {
  ASSERT_EQ(0, Brevan_Start());
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 5);
  m_pLog->Clear();
  CFakeRecorder::ClearCalls();
  // The library answers its own "already started" this time; that does not take its set away.
  CFakeRecorder::SetResult("KestoClient_Start", 13);
  ASSERT_EQ(0, Brevan_Start());
  EXPECT_EQ(3u, m_pLog->LinesWith("InsertProtocol").size());
  EXPECT_TRUE(m_pLog->LinesWith("Create CProtocol").empty());
  EXPECT_EQ((Names{"OnvifClient_Start", "OnvifClient_SetProtocolInterface", "KestoClient_Start",
                   "Tessarin_Start", "Tessarin_SetProtocolInterface"}),
            CFakeRecorder::Names());
  EXPECT_EQ(0, Brevan_DeviceControl(hUser, 3));
}

TEST_F(BrevanLifecycleTest, StopWithoutStartChangesNothing) {
  EXPECT_EQ(0, Brevan_Stop());
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
  EXPECT_EQ(0, Brevan_Start());
  EXPECT_EQ(1u, CFakeRecorder::CallsOf("KestoClient_Start").size());
}

// Start and stop on two threads while two others call exports: the started state stays whole
// (every call answers a library's result or 2, never reaches a freed set) and a final start
// serves calls again. Under the address sanitizer this also checks that no set is used after it
// was freed.
TEST_F(BrevanLifecycleTest, StartStopAndCallsFromSeveralThreadsStaySound) {
  std::atomic<bool> bRunning{true};
  std::atomic<int> nUnexpected{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 60; ++i) {
        if (Brevan_Start() != 0) ++nUnexpected;
        if (Brevan_Stop() != 0) ++nUnexpected;
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      while (bRunning) {
        int32_t nOnline = Brevan_DeviceIsOnline("127.0.0.1", 1, 100);
        if (nOnline != 0 && nOnline != BREVAN_RESULT_NOT_STARTED) ++nUnexpected;
        int32_t hUser = -1;
        UserLoginPara stPara{};
        int32_t nLogin = Brevan_UserLogin(&hUser, PROTOCOL_INDEX_PRIVATE, &stPara);
        if (nLogin == 0) {
          int32_t nLogout = Brevan_UserLogout(hUser);
          if (nLogout != 0 && nLogout != BREVAN_RESULT_NOT_STARTED) ++nUnexpected;
        } else if (nLogin != BREVAN_RESULT_NOT_STARTED) {
          ++nUnexpected;
        }
      }
    });
  }
  for (int t = 0; t < 2; ++t) threads[static_cast<std::size_t>(t)].join();
  bRunning = false;
  for (std::size_t t = 2; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(0, nUnexpected.load());

  EXPECT_EQ(BREVAN_RESULT_NOT_STARTED, Brevan_SetAttribute(1, 1));
  StartAdapter();
  EXPECT_EQ(0, Brevan_SetAttribute(1, 1));
  EXPECT_EQ(1u, CFakeRecorder::CallsOf("KestoClient_SetAttribute").size());
}

}  // namespace
