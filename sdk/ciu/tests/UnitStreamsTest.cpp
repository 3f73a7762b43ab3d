// The unit's start-up, stream openers and closers, players bound to streams and the relays, over
// the fake client SDK and the fake player libraries.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "CiuTestSupport.h"

namespace {

using CIU::CInterfaceUnit;
using CiuTest::CallsOf;
using CiuTest::CLogCapture;
using CiuTest::CUnitFixture;
using CiuTest::LastWords;

bool WaitUntil(const std::function<bool()>& fnCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// ---------------------------------------------------------------- start-up

struct DecodeModeCase {
  const char* pszName;
  int32_t nMode;
  bool bSoftLoaded;
  bool bCardLoaded;
};

class UnitDecodeMode : public testing::TestWithParam<DecodeModeCase> {};

TEST_P(UnitDecodeMode, StartUpLoadsTheChosenLibrariesAndPreparesTheCard) {
  const DecodeModeCase& c = GetParam();
  CFakeRecorder::Reset();
  CIU::tagSoftPlayerAddress stSoft(CiuTest::FakeFolder("player"));
  CIU::tagMatrixPlayerAddress stMatrix(CiuTest::FakeFolder("card"));
  CInterfaceUnit cUnit(CiuTest::FakeClientFunctions(), stSoft, stMatrix);
  // A later choice replaces an earlier one.
  cUnit.SetDecodeMode(c.nMode == 1 ? 2 : 1);
  cUnit.SetDecodeMode(c.nMode);
  ASSERT_EQ(0, cUnit.StartUp());
  EXPECT_EQ(c.bSoftLoaded, stSoft.IsLoaded());
  EXPECT_EQ(c.bCardLoaded, stMatrix.IsLoaded());
  const std::vector<std::string> vecExpected =
      c.bCardLoaded ? std::vector<std::string>{"KestoClient_Start", "MP4Sys_SetDecDisplayMode",
                                               "MP4Sys_InitDSPs"}
                    : std::vector<std::string>{"KestoClient_Start"};
  EXPECT_EQ(vecExpected, CFakeRecorder::Names());
  if (c.bCardLoaded) {
    EXPECT_EQ((std::vector<uint64_t>{1}), LastWords("MP4Sys_SetDecDisplayMode"));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, UnitDecodeMode,
                         testing::Values(DecodeModeCase{"Both", 0, true, true},
                                         DecodeModeCase{"SoftOnly", 1, true, false},
                                         DecodeModeCase{"CardOnly", 2, false, true},
                                         DecodeModeCase{"AnyOtherValueBoth", 7, true, true}),
                         [](const testing::TestParamInfo<DecodeModeCase>& info) {
                           return info.param.pszName;
                         });

TEST(UnitStartUpTest, AFailedSdkStartIsAnsweredAndNothingIsLoaded) {
  CFakeRecorder::Reset();
  CFakeRecorder::SetResult("KestoClient_Start", 13);
  CIU::tagSoftPlayerAddress stSoft(CiuTest::FakeFolder("player"));
  CIU::tagMatrixPlayerAddress stMatrix(CiuTest::FakeFolder("card"));
  CInterfaceUnit cUnit(CiuTest::FakeClientFunctions(), stSoft, stMatrix);
  CLogCapture cLog;
  EXPECT_EQ(13, cUnit.StartUp());
  EXPECT_FALSE(stSoft.IsLoaded());
  EXPECT_FALSE(stMatrix.IsLoaded());
  EXPECT_EQ((std::vector<std::string>{"初始化客户端网络服务失败，错误码 0xd \n"}), cLog.Messages());
}

TEST(UnitStartUpTest, ASecondStartKeepsTheLoadedLibraryAndItsAnswer10002) {
  CUnitFixture cFixture;
  EXPECT_EQ(0, cFixture.Soft().LoadResult());
  EXPECT_EQ(0, cFixture.Unit().StartUp());
  EXPECT_EQ(10002, cFixture.Soft().LoadResult());
  EXPECT_EQ(10002, cFixture.Matrix().LoadResult());
  EXPECT_NE(nullptr, cFixture.Soft().soPlay);
}

struct InitializeCase {
  const char* pszName;
  const char* pszCardFolder;
  bool bWithPara;
  uint32_t dwFlags;
  bool bWorkModeSet;
};

class UnitInitialize : public testing::TestWithParam<InitializeCase> {};

TEST_P(UnitInitialize, LoadsWithoutTheSdkAndSetsTheWorkModeWhenAsked) {
  const InitializeCase& c = GetParam();
  CFakeRecorder::Reset();
  CIU::tagSoftPlayerAddress stSoft(CiuTest::FakeFolder("player"));
  CIU::tagMatrixPlayerAddress stMatrix(CiuTest::FakeFolder(c.pszCardFolder));
  CInterfaceUnit cUnit(CiuTest::FakeClientFunctions(), stSoft, stMatrix);
  KestoCIUInitializePara stPara{c.dwFlags, 0x55};
  EXPECT_EQ(0, cUnit.Initialize(c.bWithPara ? &stPara : nullptr));
  EXPECT_TRUE(stSoft.IsLoaded());
  EXPECT_TRUE(stMatrix.IsLoaded());
  EXPECT_TRUE(CallsOf("KestoClient_Start").empty());
  if (c.bWorkModeSet) {
    EXPECT_EQ((std::vector<uint64_t>{0x55}), LastWords("MP4Sys_SetDecoderCardWorkMode"));
  } else {
    EXPECT_TRUE(CallsOf("MP4Sys_SetDecoderCardWorkMode").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, UnitInitialize,
    testing::Values(InitializeCase{"WorkModeAsked", "card", true, 1, true},
                    InitializeCase{"OtherBitsOnly", "card", true, 6, false},
                    InitializeCase{"NoRecord", "card", false, 0, false},
                    InitializeCase{"OlderCardLibrary", "card-noworkmode", true, 1, false}),
    [](const testing::TestParamInfo<InitializeCase>& info) { return info.param.pszName; });

// ---------------------------------------------------------------- opening and binding

class UnitStreamTest : public testing::Test {
 protected:
  int OpenSoft(int32_t hStream) {
    return m_cFixture.Unit().StreamOpen(hStream, 1, 1, 0, 0, nullptr, nullptr);
  }
  // A surface handle only passes through the fake player.
  static constexpr uintptr_t kWindow = 0x1234;

  CUnitFixture m_cFixture;
};

TEST_F(UnitStreamTest, OpenAndPlayRefuseWhatTheyCannotServe) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  ASSERT_GE(hLive, 0);
  struct OpenCase {
    const char* pszName;
    std::function<int()> fnCall;
    int nExpected;
    const char* pszMessage;
  };
  const std::vector<OpenCase> vecCases = {
      {"NotOpen", [&] { return OpenSoft(hLive + 100); }, 10002,
       "hStream 无效，可能是没有被正确打开\n"},
      {"DecodeModeZero", [&] { return cUnit.StreamOpen(hLive, 0, 1, 0, 0, nullptr, nullptr); },
       10001, "inDecodeMode Error\n"},
      {"DecodeModeFour", [&] { return cUnit.StreamOpen(hLive, 4, 1, 0, 0, nullptr, nullptr); },
       10001, "inDecodeMode Error\n"},
      {"ShowModeThree", [&] { return cUnit.StreamOpen(hLive, 1, 3, 0, 0, nullptr, nullptr); },
       10001, "inShowMode Error\n"},
      {"DrawModeThree", [&] { return cUnit.StreamOpen(hLive, 1, 1, 0, 3, nullptr, nullptr); },
       10001, "inDrawMode Error\n"},
      {"PlayWithoutPlayer", [&] { return cUnit.StreamPlay(hLive, kWindow); }, 10101,
       "找不到合适的回放通道\n"},
      {"NullWindow", [&] { return cUnit.StreamPlay(hLive, 0); }, 10001, "inWnd is NULL\n"},
  };
  for (const OpenCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CFakeRecorder::ClearCalls();
    CLogCapture cLog;
    EXPECT_EQ(c.nExpected, c.fnCall());
    EXPECT_EQ((std::vector<std::string>{c.pszMessage}), cLog.Messages());
    // Refused before any port was locked or player touched.
    EXPECT_TRUE(CFakeRecorder::Calls().empty());
  }
  ASSERT_EQ(0, OpenSoft(hLive));
  CLogCapture cLog;
  EXPECT_EQ(10002, OpenSoft(hLive));
  EXPECT_EQ((std::vector<std::string>{"hStream " + std::to_string(hLive) +
                                      " 已经绑定了一个播放器，无须再打开\n"}),
            cLog.Messages());
  CFakeRecorder::ClearCalls();
  EXPECT_EQ(10001, cUnit.StreamPlay(hLive, 0));
  EXPECT_TRUE(CallsOf("MP4Play_Play").empty());
}

TEST_F(UnitStreamTest, AnOpenThatFindsNoPortOrNoFreePlayerGivesThePortBack) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  std::vector<int32_t> vecStreams;
  for (int i = 0; i < 64; ++i) {
    vecStreams.push_back(m_cFixture.OpenLive());
    ASSERT_EQ(0, OpenSoft(vecStreams.back())) << i;
  }
  const int32_t hMore = m_cFixture.OpenLive();
  // The software player library has more ports than the unit keeps: one beyond them goes back.
  CLogCapture cLog;
  EXPECT_EQ(10101, OpenSoft(hMore));
  EXPECT_EQ((std::vector<std::string>{"找不到合适的解码通道\n"}), cLog.Messages());
  EXPECT_FALSE(m_cFixture.PlayerPorts().IsLocked(64));
  // The card gives a port the unit keeps, but all 64 players are taken.
  cLog.Clear();
  EXPECT_EQ(10101, cUnit.StreamOpen(hMore, 2, 1, 0, 0, nullptr, nullptr));
  EXPECT_EQ((std::vector<std::string>{"找不到合适的回放通道\n"}), cLog.Messages());
  EXPECT_FALSE(m_cFixture.CardPorts().IsLocked(0));
  EXPECT_EQ(CIU::CPlayerMan::kPortFree,
            cUnit.Players().PortStatus(CIU::CBasePlayer::kMatrixPlayer, 0));
  // A library without a free port.
  m_cFixture.CardPorts().SetPortLimit(0);
  cLog.Clear();
  EXPECT_EQ(10101, cUnit.StreamOpen(hMore, 3, 1, 0, 0, nullptr, nullptr));
  EXPECT_EQ((std::vector<std::string>{"找不到合适的解码通道\n"}), cLog.Messages());
  // One player closed: the next open takes its slot.
  ASSERT_EQ(0, cUnit.RealStreamDisconnect(vecStreams[10]));
  EXPECT_EQ(0, OpenSoft(hMore));
  EXPECT_EQ(10, cUnit.Table().GetPlayerIndex(hMore));
  for (int32_t hStream : vecStreams) cUnit.RealStreamDisconnect(hStream);
  cUnit.RealStreamDisconnect(hMore);
}

TEST_F(UnitStreamTest, AFailedPlayerOpenEmptiesTheSlotAndGivesThePortBack) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  CFakeRecorder::SetResult("MP4Play_OpenStream", FAKE_FAIL);
  CLogCapture cLog;
  EXPECT_EQ(10201, OpenSoft(hLive));
  EXPECT_TRUE(cLog.Contains("打开流失败,释放相关资源\n"));
  EXPECT_EQ(-1, cUnit.Table().GetPlayerIndex(hLive));
  EXPECT_EQ(nullptr, cUnit.Players().Player(0));
  EXPECT_FALSE(m_cFixture.PlayerPorts().IsLocked(0));
}

TEST_F(UnitStreamTest, ABoundPlayerMarksItsPortAndADisconnectFreesEverything) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  ASSERT_EQ(0, OpenSoft(hLive));
  EXPECT_EQ(0, cUnit.Table().GetPlayerIndex(hLive));
  EXPECT_EQ(CIU::CPlayerMan::kPortInUse, cUnit.Players().PortStatus(1, 0));
  CFakeRecorder::ClearCalls();
  // The SDK's failure to disconnect does not stop the teardown.
  CFakeRecorder::SetResult("KestoClient_RealStreamDisconnect", 3);
  EXPECT_EQ(0, cUnit.RealStreamDisconnect(hLive));
  EXPECT_EQ((std::vector<std::string>{"KestoClient_RealStreamDisconnect", "MP4Play_Stop",
                                      "MP4Play_CloseStream", "MP4Play_RigisterDrawFun",
                                      "MP4Play_RigisterDrawFun_Ex", "MP4Play_UnlockPort"}),
            CFakeRecorder::Names());
  EXPECT_EQ(0, cUnit.Table().GetKind(hLive));
  EXPECT_EQ(nullptr, cUnit.Players().Player(0));
  EXPECT_EQ(CIU::CPlayerMan::kPortFree, cUnit.Players().PortStatus(1, 0));
  EXPECT_EQ(10101, cUnit.RealStreamDisconnect(hLive));
}

TEST_F(UnitStreamTest, AStreamWithoutAPlayerIsDisconnectedWithZero) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  EXPECT_EQ(0, cUnit.RealStreamDisconnect(hLive));
  EXPECT_EQ(0, cUnit.Table().GetKind(hLive));
  EXPECT_EQ((std::vector<uint64_t>{static_cast<uint64_t>(hLive)}),
            LastWords("KestoClient_RealStreamDisconnect"));
}

TEST_F(UnitStreamTest, APlayerThatDoesNotCloseStaysInItsSlot) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  ASSERT_EQ(0, OpenSoft(hLive));
  CFakeRecorder::SetResult("MP4Play_CloseStream", FAKE_FAIL);
  EXPECT_EQ(10201, cUnit.RealStreamDisconnect(hLive));
  EXPECT_EQ(0, cUnit.Table().GetKind(hLive));
  EXPECT_NE(nullptr, cUnit.Players().Player(0));
}

TEST_F(UnitStreamTest, APlaybackIsDestroyedAtTheSdkBeforeItsPlayerCloses) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hPlayback = m_cFixture.OpenPlayback();
  ASSERT_EQ(0, OpenSoft(hPlayback));
  // The SDK refuses: nothing is closed, the stream stays bound.
  CFakeRecorder::SetResult("KestoClient_HistoryStreamDestroy", 3);
  CLogCapture cLog;
  EXPECT_EQ(3, cUnit.HistoryStreamDestroy(hPlayback));
  EXPECT_EQ((std::vector<std::string>{"断开历史流连接失败，返回3\n"}), cLog.Messages());
  EXPECT_EQ(0, cUnit.Table().GetPlayerIndex(hPlayback));
  CFakeRecorder::Reset();
  EXPECT_EQ(0, cUnit.HistoryStreamDestroy(hPlayback));
  EXPECT_EQ((std::vector<std::string>{"KestoClient_HistoryStreamDestroy", "MP4Play_Stop",
                                      "MP4Play_CloseStream", "MP4Play_UnlockPort"}),
            CiuTest::NamesAmong({"KestoClient_HistoryStreamDestroy", "MP4Play_Stop",
                                 "MP4Play_CloseStream", "MP4Play_UnlockPort"}));
  EXPECT_EQ(0, cUnit.Table().GetKind(hPlayback));
  EXPECT_EQ(10101, cUnit.HistoryStreamDestroy(hPlayback));
}

TEST_F(UnitStreamTest, APlaybackWithoutAPlayerIsDestroyedWithZero) {
  const int32_t hPlayback = m_cFixture.OpenPlayback();
  EXPECT_EQ(0, m_cFixture.Unit().HistoryStreamDestroy(hPlayback));
  EXPECT_EQ(1u, CallsOf("KestoClient_HistoryStreamDestroy").size());
}

// ---------------------------------------------------------------- openers against the SDK

struct OpenerCase {
  const char* pszName;
  std::function<int(CInterfaceUnit&, int32_t*)> fnOpen;
  const char* pszClose;  // what closes the SDK stream again
};

std::vector<OpenerCase> Openers() {
  static HistoryStreamCreatePara s_stPara{};
  static StreamConnectPara s_stLive{0, 1, 1, {}};
  return {
      {"Live", [](CInterfaceUnit& u, int32_t* ph) { return u.RealStreamConnect(ph, 0, &s_stLive); },
       "KestoClient_RealStreamDisconnect"},
      {"Playback",
       [](CInterfaceUnit& u, int32_t* ph) { return u.HistoryStreamCreate(ph, 0, &s_stPara, false); },
       "KestoClient_HistoryStreamDestroy"},
      {"MultiTypePlayback",
       [](CInterfaceUnit& u, int32_t* ph) { return u.HistoryStreamCreate(ph, 0, &s_stPara, true); },
       "KestoClient_HistoryStreamDestroy"},
      {"Download",
       [](CInterfaceUnit& u, int32_t* ph) {
         return u.HistoryStreamDownload(ph, 0, &s_stPara, nullptr, 0);
       },
       "KestoClient_HistoryStreamDestroy"},
      {"MultiTypeDownload",
       [](CInterfaceUnit& u, int32_t* ph) {
         return u.HistoryStreamMultiTypeDownload(ph, 0, &s_stPara, nullptr, 0);
       },
       "KestoClient_HistoryStreamDestroy"},
      {"FormatDownload",
       [](CInterfaceUnit& u, int32_t* ph) {
         return u.HistoryStreamDownloadFormat(ph, 0, &s_stPara, nullptr, 0, 1);
       },
       "KestoClient_HistoryStreamDestroy"},
  };
}

class UnitOpener : public testing::TestWithParam<OpenerCase> {};

TEST_P(UnitOpener, AFullTableClosesTheSdkStreamAgainWith10101) {
  const OpenerCase& c = GetParam();
  CUnitFixture cFixture;
  for (int i = 0; i < CIU::ConnectionTable::kEntryCount; ++i) {
    int32_t hStream = -1;
    ASSERT_EQ(0, c.fnOpen(cFixture.Unit(), &hStream));
  }
  CFakeRecorder::ClearCalls();
  int32_t hStream = -1;
  EXPECT_EQ(10101, c.fnOpen(cFixture.Unit(), &hStream));
  EXPECT_EQ((std::vector<uint64_t>{static_cast<uint64_t>(hStream)}), LastWords(c.pszClose));
  EXPECT_EQ(0, cFixture.Unit().Table().GetKind(hStream));
}

TEST_P(UnitOpener, TheSdksRefusalIsAnsweredAndNoEntryIsTaken) {
  const OpenerCase& c = GetParam();
  CUnitFixture cFixture;
  for (const char* pszCreate : {"KestoClient_RealStreamConnect", "KestoClient_HistoryStreamCreate",
                                "KestoClient_HistoryStreamMultiTypeCreate"})
    CFakeRecorder::SetResult(pszCreate, 17);
  int32_t hStream = 900;
  EXPECT_EQ(17, c.fnOpen(cFixture.Unit(), &hStream));
  EXPECT_EQ(0, cFixture.Unit().Table().GetKind(900));
  EXPECT_TRUE(CallsOf(c.pszClose).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Openers, UnitOpener, testing::ValuesIn(Openers()),
    [](const testing::TestParamInfo<OpenerCase>& info) { return info.param.pszName; });

struct StartFailureCase {
  const char* pszName;
  std::function<int(CInterfaceUnit&, int32_t*)> fnOpen;
  const char* pszFailing;
  int32_t nSdkResult;
  const char* pszMessage;
};

// Every history opener whose stream cannot be started (or, for downloads, not given the unit's
// relay) frees its entry, closes the SDK stream and answers the SDK's failure.
TEST(UnitHistoryOpenerTest, AStreamThatDoesNotStartIsNotKept) {
  static HistoryStreamCreatePara s_stPara{};
  const std::vector<StartFailureCase> vecCases = {
      {"PlaybackStart",
       [](CInterfaceUnit& u, int32_t* ph) { return u.HistoryStreamCreate(ph, 0, &s_stPara, false); },
       "KestoClient_StreamMediaControl", 9, "启动历史流不成功，只有断开\n"},
      {"MultiTypePlaybackStart",
       [](CInterfaceUnit& u, int32_t* ph) { return u.HistoryStreamCreate(ph, 0, &s_stPara, true); },
       "KestoClient_StreamMediaControl", 9, "启动历史流不成功，只有断开\n"},
      {"DownloadRelay",
       [](CInterfaceUnit& u, int32_t* ph) {
         return u.HistoryStreamDownload(ph, 0, &s_stPara, nullptr, 0);
       },
       "KestoClient_HistoryStreamCB", 3, "设置历史回调不成功，只有断开\n"},
      {"MultiTypeDownloadRelay",
       [](CInterfaceUnit& u, int32_t* ph) {
         return u.HistoryStreamMultiTypeDownload(ph, 0, &s_stPara, nullptr, 0);
       },
       "KestoClient_HistoryStreamCB", 3, "启动历史流不成功，只有断开\n"},
      {"DownloadStart",
       [](CInterfaceUnit& u, int32_t* ph) {
         return u.HistoryStreamDownloadFormat(ph, 0, &s_stPara, nullptr, 0, 0);
       },
       "KestoClient_StreamMediaControl", 9, "启动历史流不成功，只有断开\n"},
  };
  for (const StartFailureCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CUnitFixture cFixture;
    CFakeRecorder::SetResult(c.pszFailing, c.nSdkResult);
    CLogCapture cLog;
    int32_t hStream = -1;
    EXPECT_EQ(c.nSdkResult, c.fnOpen(cFixture.Unit(), &hStream));
    EXPECT_EQ(0, cFixture.Unit().Table().GetKind(hStream));
    EXPECT_EQ((std::vector<uint64_t>{static_cast<uint64_t>(hStream)}),
              LastWords("KestoClient_HistoryStreamDestroy"));
    EXPECT_TRUE(cLog.Contains(c.pszMessage));
  }
}

TEST(UnitDownloadTest, TheOpenersSetUpTheRecordFileAsTheirCallersAsk) {
  CUnitFixture cFixture;
  CInterfaceUnit& cUnit = cFixture.Unit();
  HistoryStreamCreatePara stPara{};
  RecordDownloadCB pfnCallBack = [](int32_t, int32_t, char*, const KestoSystemTime*, uint32_t,
                                    uint32_t) { return 1; };
  struct DownloadCase {
    const char* pszName;
    std::function<int(int32_t*)> fnOpen;
    uint32_t dwMax;
    int32_t nFormat;
    const char* pszCreate;
  };
  const std::vector<DownloadCase> vecCases = {
      {"ZeroBecomesTheDefault",
       [&](int32_t* ph) { return cUnit.HistoryStreamDownload(ph, 0, &stPara, pfnCallBack, 0); },
       524288000, 0, "KestoClient_HistoryStreamCreate"},
      {"MultiTypeKeepsZero",
       [&](int32_t* ph) {
         return cUnit.HistoryStreamMultiTypeDownload(ph, 0, &stPara, pfnCallBack, 0);
       },
       0, 0, "KestoClient_HistoryStreamMultiTypeCreate"},
      {"AviFormat",
       [&](int32_t* ph) {
         return cUnit.HistoryStreamDownloadFormat(ph, 0, &stPara, pfnCallBack, 1000, 1);
       },
       1000, 1, "KestoClient_HistoryStreamMultiTypeCreate"},
  };
  for (const DownloadCase& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    CFakeRecorder::ClearCalls();
    int32_t hStream = -1;
    ASSERT_EQ(0, c.fnOpen(&hStream));
    const CIU::tagRecordFile* pFile = cUnit.Table().RecordFileOf(hStream);
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ(c.dwMax, pFile->m_dwMaxFileBytes);
    EXPECT_EQ(c.nFormat, pFile->m_nFormat);
    EXPECT_EQ(pfnCallBack, pFile->m_pfnCallBack);
    EXPECT_EQ(1, pFile->m_nChangeFile);
    EXPECT_EQ(CIU::eStreamKindRecorded, cUnit.Table().GetKind(hStream));
    // A download task (0), its frames to the download relay, started.
    EXPECT_EQ(0u, LastWords(c.pszCreate)[3]);
    EXPECT_EQ((std::vector<uint64_t>{static_cast<uint64_t>(hStream), 1}),
              LastWords("KestoClient_StreamMediaControl"));
    EXPECT_EQ(0, cUnit.HistoryStreamDownloadDestory(hStream));
  }
  CFakeRecorder::ClearCalls();
  int32_t hStream = -1;
  CLogCapture cLog;
  EXPECT_EQ(10001, cUnit.HistoryStreamDownloadFormat(&hStream, 0, &stPara, pfnCallBack, 0, 2));
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
  EXPECT_EQ((std::vector<std::string>{"KestoCIU_HistoryStreamDownloadFormat,格式参数错误:2\n"}),
            cLog.Messages());
}

// ---------------------------------------------------------------- relays

// Keeps what the caller's frame callback saw, and how many blocks the player had by then.
struct tagCallBackLog {
  std::mutex lock;
  std::vector<uint32_t> vecTypes;
  std::vector<std::size_t> vecTakenBefore;
  const CiuTest::CFakePorts* pPorts = nullptr;
  int32_t nPort = 0;

  static int32_t OnFrame(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
    auto* pLog = static_cast<tagCallBackLog*>(pUser);
    const std::size_t nTaken =
        pLog->pPorts != nullptr ? pLog->pPorts->Taken(pLog->nPort).size() : 0;
    std::lock_guard<std::mutex> guard(pLog->lock);
    pLog->vecTypes.push_back(pFrame->m_dwFrameType);
    pLog->vecTakenBefore.push_back(nTaken);
    return 0;
  }
};

TEST_F(UnitStreamTest, ThePlayerGetsEachFrameBeforeTheCallbackAndControlFramesReachNeither) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  ASSERT_EQ(0, OpenSoft(hLive));
  ASSERT_EQ(0, cUnit.StreamPlay(hLive, kWindow));
  tagCallBackLog stLog;
  stLog.pPorts = &m_cFixture.PlayerPorts();
  ASSERT_EQ(0, cUnit.StreamMediaCB(hLive, &tagCallBackLog::OnFrame, &stLog));
  StreamMediaCallBack pfnRelay = m_cFixture.RelayOf(hLive, "KestoClient_StreamMediaCB");
  ASSERT_NE(nullptr, pfnRelay);
  EXPECT_EQ(nullptr, reinterpret_cast<void*>(LastWords("KestoClient_StreamMediaCB")[2]));

  for (uint32_t dwType : {1u, 2u, 0x10000u, 8u, 0x4000000u, 2u}) {
    CiuTest::tagTestFrame stFrame = CiuTest::MakeFrame(2, 9000, 40);
    stFrame.stInfo.m_dwFrameType = dwType;
    EXPECT_EQ(0, pfnRelay(hLive, &stFrame.Info(), nullptr));
  }
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 8, 2}), stLog.vecTypes);
  EXPECT_EQ((std::vector<std::size_t>{1, 2, 3, 4}), stLog.vecTakenBefore);
  EXPECT_EQ(4u, m_cFixture.PlayerPorts().Taken(0).size());
}

TEST_F(UnitStreamTest, TheCallbackRunsWithoutAPlayerAndNotForAClosedStream) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  tagCallBackLog stLog;
  ASSERT_EQ(0, cUnit.StreamMediaCB(hLive, &tagCallBackLog::OnFrame, &stLog));
  StreamMediaCallBack pfnRelay = m_cFixture.RelayOf(hLive, "KestoClient_StreamMediaCB");
  CiuTest::tagTestFrame stFrame = CiuTest::MakeFrame(1, 9000, 40);
  pfnRelay(hLive, &stFrame.Info(), nullptr);
  EXPECT_EQ(1u, stLog.vecTypes.size());
  EXPECT_TRUE(CallsOf("MP4Play_InputData").empty());

  ASSERT_EQ(0, cUnit.RealStreamDisconnect(hLive));
  // A new stream takes the same entry and none of the callback of the stream before it.
  const int32_t hNext = m_cFixture.OpenLive();
  CLogCapture cLog;
  pfnRelay(hLive, &stFrame.Info(), nullptr);
  pfnRelay(hNext, &stFrame.Info(), nullptr);
  EXPECT_EQ(1u, stLog.vecTypes.size());
  EXPECT_EQ((std::vector<std::string>{"要删除的连接不存在\n"}), cLog.Messages());
  EXPECT_EQ(10002, cUnit.StreamMediaCB(hLive, &tagCallBackLog::OnFrame, &stLog));
}

struct tagDrawLog {
  int32_t hStream = -1;
  void* pContext = nullptr;
  int iCalls = 0;
  static int32_t OnDraw(int32_t hStream, void* pContext, void* pUser) {
    auto* pLog = static_cast<tagDrawLog*>(pUser);
    pLog->hStream = hStream;
    pLog->pContext = pContext;
    ++pLog->iCalls;
    return 0;
  }
};

TEST_F(UnitStreamTest, ThePlayersDrawHookReachesTheCallersDrawCallback) {
  CInterfaceUnit& cUnit = m_cFixture.Unit();
  const int32_t hLive = m_cFixture.OpenLive();
  tagDrawLog stLog;
  ASSERT_EQ(0, cUnit.StreamOpen(hLive, 1, 1, 0, 2, &tagDrawLog::OnDraw, &stLog));
  int iContext = 0;
  EXPECT_EQ(1, m_cFixture.PlayerPorts().FireDraw(0, &iContext));
  EXPECT_EQ(1, stLog.iCalls);
  EXPECT_EQ(hLive, stLog.hStream);
  EXPECT_EQ(&iContext, stLog.pContext);
}

// Keeps what the download relay hands over.
class CRecordFileDouble : public CIU::IRecordFileWriter {
 public:
  int32_t WriteFrame(CIU::tagRecordFile& stRecordFile, int32_t hStream,
                     const MediaFrameInformation& stFrame) override {
    m_vecFrames.push_back({&stRecordFile, hStream, stFrame.m_dwFrameType, stFrame.m_dwLength});
    return static_cast<int32_t>(stFrame.m_dwLength);
  }
  void CloseRecordFile(CIU::tagRecordFile& stRecordFile) override {
    m_vecClosed.push_back(&stRecordFile);
  }
  struct tagFrame {
    CIU::tagRecordFile* pFile;
    int32_t hStream;
    uint32_t dwType;
    uint32_t dwLength;
  };
  std::vector<tagFrame> m_vecFrames;
  std::vector<CIU::tagRecordFile*> m_vecClosed;
};

TEST(UnitDownloadTest, TheRelayFeedsTheEntrysRecordFileAndTheDestroyClosesAndResetsIt) {
  CUnitFixture cFixture;
  CInterfaceUnit& cUnit = cFixture.Unit();
  CRecordFileDouble cWriter;
  cUnit.SetRecordFileWriter(&cWriter);
  HistoryStreamCreatePara stPara{};
  RecordDownloadCB pfnCallBack = [](int32_t, int32_t, char*, const KestoSystemTime*, uint32_t,
                                    uint32_t) { return 1; };
  int32_t hStream = -1;
  ASSERT_EQ(0, cUnit.HistoryStreamDownloadFormat(&hStream, 0, &stPara, pfnCallBack, 64, 1));
  StreamMediaCallBack pfnRelay = cFixture.RelayOf(hStream, "KestoClient_HistoryStreamCB");
  ASSERT_NE(nullptr, pfnRelay);
  CIU::tagRecordFile* pFile = cUnit.Table().RecordFileOf(hStream);
  CiuTest::tagTestFrame stFrame = CiuTest::MakeFrame(1, 0, 100);
  EXPECT_EQ(118, pfnRelay(hStream, &stFrame.Info(), nullptr));
  ASSERT_EQ(1u, cWriter.m_vecFrames.size());
  EXPECT_EQ(pFile, cWriter.m_vecFrames[0].pFile);
  EXPECT_EQ(hStream, cWriter.m_vecFrames[0].hStream);
  EXPECT_EQ(-1, pfnRelay(hStream + 1, &stFrame.Info(), nullptr));

  std::strcpy(pFile->m_szFileName, "/tmp/last.mp4");
  pFile->m_qwAllFilesBytes = 118;
  pFile->m_nChangeFile = 0;
  CFakeRecorder::SetResult("KestoClient_HistoryStreamDestroy", 3);
  EXPECT_EQ(3, cUnit.HistoryStreamDownloadDestory(hStream));
  EXPECT_TRUE(cWriter.m_vecClosed.empty());
  CFakeRecorder::SetResult("KestoClient_HistoryStreamDestroy", 0);
  EXPECT_EQ(0, cUnit.HistoryStreamDownloadDestory(hStream));
  EXPECT_EQ((std::vector<CIU::tagRecordFile*>{pFile}), cWriter.m_vecClosed);
  // Reset, the last name kept, and the entry free.
  EXPECT_EQ(0, cUnit.Table().GetKind(hStream));
  CLogCapture cLog;
  EXPECT_EQ(10101, cUnit.HistoryStreamDownloadDestory(hStream));
  EXPECT_EQ((std::vector<std::string>{"要删除的连接不存在\n", "无效的连接, hStream = [" +
                                                                 std::to_string(hStream) + "]\n",
                                      "要删除的连接不存在\n"}),
            cLog.Messages());
}

TEST(UnitCleanUpTest, AWaitingFeederIsLetGoBeforeTheSdkStops) {
  CUnitFixture cFixture;
  CInterfaceUnit& cUnit = cFixture.Unit();
  const int32_t hPlayback = cFixture.OpenPlayback();
  ASSERT_EQ(0, cUnit.StreamOpen(hPlayback, 1, 1, 0, 0, nullptr, nullptr));
  ASSERT_EQ(0, cUnit.StreamPlay(hPlayback, 0x99));
  StreamMediaCallBack pfnRelay = cFixture.RelayOf(hPlayback, "KestoClient_HistoryStreamCB");
  const uint32_t dwArms = cFixture.PlayerPorts().ArmCount(0);
  cFixture.PlayerPorts().SetRefuseInput(0, true);
  CiuTest::tagTestFrame stFrame = CiuTest::MakeFrame(1, 0, 100);
  std::atomic<bool> bReturned{false};
  std::thread cMediaThread([&] {
    pfnRelay(hPlayback, &stFrame.Info(), nullptr);
    bReturned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return cFixture.PlayerPorts().ArmCount(0) > dwArms; }));
  EXPECT_FALSE(bReturned.load());
  EXPECT_EQ(0, cUnit.CleanUp());
  ASSERT_TRUE(WaitUntil([&] { return bReturned.load(); }));
  cMediaThread.join();
  EXPECT_EQ(1u, CallsOf("KestoClient_Stop").size());
}

}  // namespace
