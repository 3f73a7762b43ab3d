// The common frame of the exports on a started library: argument checks in the order each export
// makes them, the classic branch for handles of 512 and more, and the answer for a handle that no
// client or stream table knows. Each case also checks that the refusal was logged in the
// export's own name (or with the export's own message).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KestoClient.h"
#include "LogCapture.h"

namespace {

struct tagCase {
  const char* pszExport;
  const char* pszWhat;
  std::function<int32_t()> fnCall;
  int32_t nExpected;
  const char* pszLogText = nullptr;  // the export's own message; null: the failure line
};

class ExportFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoClient_Stop();
    ASSERT_EQ(0, KestoClient_Start());
  }
  void TearDown() override { KestoClient_Stop(); }

  static void Run(const std::vector<tagCase>& cases) {
    for (const tagCase& stCase : cases) {
      CLogCapture cLog;
      EXPECT_EQ(stCase.nExpected, stCase.fnCall()) << stCase.pszExport << ": " << stCase.pszWhat;
      std::size_t nLines =
          stCase.pszLogText != nullptr
              ? cLog.Count({stCase.pszLogText})
              : cLog.Count({std::string(" ") + stCase.pszExport + " ", " Failed.\n"});
      EXPECT_GE(nLines, 1u) << stCase.pszExport << ": " << stCase.pszWhat << " logged nothing";
    }
  }
};

int32_t EventSink(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, void*) {
  return 0;
}
int32_t FrameSink(int32_t, const MediaFrameInformation*, void*) {
  return 0;
}
int32_t VoiceSink(int32_t, uint32_t, const VoiceStreamData*, void*) {
  return 0;
}
int32_t ChannelSink(int32_t, const MediaDataBlock*, void*) {
  return 0;
}
int32_t DownloadSink(int32_t, const uint8_t*, int32_t, void*) {
  return 0;
}
int32_t UploadSink(int32_t, FileUploadStatus, void*) {
  return 0;
}
int32_t ProbeSink(const DeviceProbeInfo*) {
  return 0;
}

TEST_F(ExportFrameTest, FailureLineNamesTheFileTheExportAndTheLine) {
  CLogCapture cLog;
  StreamConnectPara stPara{1, 2, 1, {}};
  int32_t hStream = 0;
  EXPECT_EQ(31, KestoClient_RealStreamConnect(&hStream, 0, &stPara));
  ASSERT_EQ(1u, cLog.Lines().size());
  const std::string line = cLog.Lines()[0];
  const std::string prefix = "[Sarvik] KestoClientLiveStream.cpp KestoClient_RealStreamConnect ";
  const std::string suffix = " Failed.\n";
  ASSERT_GT(line.size(), prefix.size() + suffix.size()) << line;
  EXPECT_EQ(0u, line.find(prefix)) << line;
  EXPECT_EQ(line.size() - suffix.size(), line.rfind(suffix)) << line;
  std::string number = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
  EXPECT_FALSE(number.empty());
  EXPECT_EQ(std::string::npos, number.find_first_not_of("0123456789")) << line;
  EXPECT_NE('0', number[0]) << line;
}

TEST_F(ExportFrameTest, SessionAndEvents) {
  int32_t hUser = 0;
  UserLoginPara stLogin{};
  auto login = [&](uint32_t dwProtocol) {
    stLogin.ProtocolType = dwProtocol;
    return KestoClient_UserLogin(&hUser, &stLogin);
  };
  Run({
      {"KestoClient_UserLogin", "null handle",
       [&] { return KestoClient_UserLogin(nullptr, &stLogin); }, 4},
      {"KestoClient_UserLogin", "null block",
       [&] { return KestoClient_UserLogin(&hUser, nullptr); }, 4},
      {"KestoClient_UserLogin", "probe without an address finds no protocol",
       [&] { return login(0); }, 9},
      {"KestoClient_UserLogin", "classic login with an empty address", [&] { return login(1); }, 4,
       "****************KestoClient_UserLogin End Result = 4\n"},
      {"KestoClient_UserLogin", "empty address", [&] { return login(2); }, 4},
      {"KestoClient_UserLogout", "handle -1", [] { return KestoClient_UserLogout(-1); }, 4},
      {"KestoClient_UserLogout", "classic", [] { return KestoClient_UserLogout(600); }, 18},
      {"KestoClient_UserLogout", "unknown", [] { return KestoClient_UserLogout(0); }, 18},
      {"KestoClient_SubscribeEvent", "null callback before the handle",
       [] { return KestoClient_SubscribeEvent(-1, 5, nullptr, nullptr); }, 4},
      {"KestoClient_SubscribeEvent", "handle -1 goes to the classic stack",
       [] { return KestoClient_SubscribeEvent(-1, 5, EventSink, nullptr); }, 3},
      {"KestoClient_SubscribeEvent", "unknown",
       [] { return KestoClient_SubscribeEvent(0, 5, EventSink, nullptr); }, 18},
      {"KestoClient_UnSubscribeEvent", "classic",
       [] { return KestoClient_UnSubscribeEvent(512, 5); }, 3},
      {"KestoClient_UnSubscribeEvent", "unknown",
       [] { return KestoClient_UnSubscribeEvent(511, 5); }, 18},
  });
  EXPECT_EQ(0, hUser);
}

TEST_F(ExportFrameTest, Configuration) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  // The second and third forms: a head and the largest structure behind it.
  std::vector<uint8_t> vecV2(sizeof(CfgInfoBufferV2) + KESTO_MAX_CFG_LEN);
  auto* pV2 = reinterpret_cast<CfgInfoBufferV2*>(vecV2.data());
  auto set = [&](int32_t hUser, uint32_t dwLength) {
    pBuffer->m_dwConfigLen = dwLength;
    return KestoClient_SetConfig(hUser, pBuffer.get());
  };
  auto get = [&](int32_t hUser, uint32_t dwLength) {
    pBuffer->m_dwConfigLen = dwLength;
    return KestoClient_GetConfig(hUser, pBuffer.get());
  };
  auto setV = [&](auto fnExport, uint32_t dwLength) {
    pV2->m_dwConfigLen = dwLength;
    return fnExport(0, pV2);
  };
  Run({
      {"KestoClient_SetConfig", "null buffer", [] { return KestoClient_SetConfig(0, nullptr); }, 4},
      {"KestoClient_SetConfig", "handle -1", [&] { return set(-1, 10); }, 4},
      {"KestoClient_SetConfig", "too long", [&] { return set(0, 0x80001); }, 4,
       "ConfigLen is bigger than MAX_CFG_LEN\n"},
      {"KestoClient_SetConfig", "empty", [&] { return set(0, 0); }, 4,
       "ConfigLen's length is 0, please check it out\n"},
      {"KestoClient_SetConfig", "length checked before the classic branch",
       [&] { return set(600, 0); }, 4, "ConfigLen's length is 0, please check it out\n"},
      {"KestoClient_SetConfig", "classic", [&] { return set(600, 10); }, 3},
      {"KestoClient_SetConfig", "largest length, unknown client", [&] { return set(0, 0x80000); },
       18},
      {"KestoClient_SetConfigV2", "V2 refuses 0x80000",
       [&] { return setV(KestoClient_SetConfigV2, 0x80000); }, 4,
       "ConfigLen is bigger than MAX_CFG_LEN_V2\n"},
      {"KestoClient_SetConfigV2", "V2 takes 0x40000",
       [&] { return setV(KestoClient_SetConfigV2, 0x40000); }, 18},
      {"KestoClient_SetConfigV3", "V3 takes 0x80000",
       [&] { return setV(KestoClient_SetConfigV3, 0x80000); }, 18},
      {"KestoClient_SetConfigV3", "V3 refuses more",
       [&] { return setV(KestoClient_SetConfigV3, 0x80001); }, 4,
       "ConfigLen is bigger than MAX_CFG_LEN_V3\n"},
      {"KestoClient_GetConfig", "classic before the length", [&] { return get(600, 0x90000); }, 3},
      {"KestoClient_GetConfig", "too long", [&] { return get(0, 0x90000); }, 4,
       "ConfigLen 589824 is bigger than MAX_CFG_LEN=524288\n"},
      {"KestoClient_GetConfig", "length 0 goes on", [&] { return get(0, 0); }, 18,
       "ConfigLen's length is 0, you'd better give it a valid value, continue without return\n"},
      {"KestoClient_GetConfigV2", "V2 limit",
       [&] { return setV(KestoClient_GetConfigV2, 0x40001); }, 4,
       "ConfigLen 262145 is bigger than MAX_CFG_LEN_V2=262144\n"},
      {"KestoClient_GetConfigV3", "V3 limit",
       [&] { return setV(KestoClient_GetConfigV3, 0x80001); }, 4,
       "ConfigLen 524289 is bigger than MAX_CFG_LEN_V3=524288\n"},
      {"KestoClient_GetConfigV3", "handle -1", [&] { return KestoClient_GetConfigV3(-1, pV2); }, 4},
  });
}

TEST_F(ExportFrameTest, LiveStreams) {
  int32_t hStream = 0;
  int32_t anLinkIds[256] = {};
  auto connect = [&](uint32_t hUser, int32_t nMode, int32_t nType) {
    StreamConnectPara stPara{1, nMode, nType, {}};
    return KestoClient_RealStreamConnect(&hStream, hUser, &stPara);
  };
  Run({
      {"KestoClient_RealStreamConnect", "handle -1", [&] { return connect(0xFFFFFFFFu, 1, 1); }, 3},
      {"KestoClient_RealStreamConnect", "null record",
       [&] { return KestoClient_RealStreamConnect(&hStream, 0, nullptr); }, 4},
      {"KestoClient_RealStreamConnect", "transfer mode 3", [&] { return connect(0, 3, 1); }, 4},
      {"KestoClient_RealStreamConnect", "media type 6", [&] { return connect(0, 1, 6); }, 4},
      {"KestoClient_RealStreamConnect", "media type 0", [&] { return connect(0, 1, 0); }, 4},
      {"KestoClient_RealStreamConnect", "transfer mode 2", [&] { return connect(0, 2, 5); }, 31},
      {"KestoClient_RealStreamConnect", "classic", [&] { return connect(600, 1, 4); }, 3},
      {"KestoClient_RealStreamConnect", "unknown", [&] { return connect(0, 1, 1); }, 3},
      {"KestoClient_RealStreamDisconnect", "handle -1",
       [] { return KestoClient_RealStreamDisconnect(0xFFFFFFFFu); }, 3},
      {"KestoClient_RealStreamDisconnect", "unknown",
       [] { return KestoClient_RealStreamDisconnect(0); }, 3},
      {"KestoClient_StreamMediaCB", "null callback",
       [] { return KestoClient_StreamMediaCB(0, nullptr, nullptr); }, 4},
      {"KestoClient_StreamMediaCB", "classic",
       [] { return KestoClient_StreamMediaCB(512, FrameSink, nullptr); }, 1},
      {"KestoClient_StreamMediaCB", "unknown",
       [] { return KestoClient_StreamMediaCB(0, FrameSink, nullptr); }, 1},
      {"KestoClient_StreamMediaRawCB", "classic",
       [] { return KestoClient_StreamMediaRawCB(512, FrameSink, nullptr); }, 31},
      {"KestoClient_StreamMediaRawCB", "unknown",
       [] { return KestoClient_StreamMediaRawCB(1, FrameSink, nullptr); }, 1},
      {"KestoClient_StreamMediaControl", "command 0",
       [] { return KestoClient_StreamMediaControl(0, 0); }, 4},
      {"KestoClient_StreamMediaControl", "command 4",
       [] { return KestoClient_StreamMediaControl(0, 4); }, 4},
      {"KestoClient_StreamMediaControl", "handle -1",
       [] { return KestoClient_StreamMediaControl(0xFFFFFFFFu, 1); }, 3},
      {"KestoClient_StreamMediaControl", "classic",
       [] { return KestoClient_StreamMediaControl(700, 2); }, 1},
      {"KestoClient_StreamMediaControl", "unknown",
       [] { return KestoClient_StreamMediaControl(3, 1); }, 4},
      {"KestoClient_SetStreamMediaLinkID", "classic",
       [] { return KestoClient_SetStreamMediaLinkID(512, 1); }, 31},
      {"KestoClient_SetStreamMediaLinkID", "unknown",
       [] { return KestoClient_SetStreamMediaLinkID(0, 1); }, 4},
      {"KestoClient_QueryStreamMediaLinkID", "null result",
       [] { return KestoClient_QueryStreamMediaLinkID(0, 1, nullptr); }, 4},
      {"KestoClient_QueryStreamMediaLinkID", "media type 7",
       [&] { return KestoClient_QueryStreamMediaLinkID(0, 7, anLinkIds); }, 4},
      {"KestoClient_QueryStreamMediaLinkID", "classic",
       [&] { return KestoClient_QueryStreamMediaLinkID(512, 6, anLinkIds); }, 3},
      {"KestoClient_QueryStreamMediaLinkID", "unknown",
       [&] { return KestoClient_QueryStreamMediaLinkID(0, 1, anLinkIds); }, 3},
  });
  EXPECT_EQ(0, hStream);
}

TEST_F(ExportFrameTest, VoiceAndStreamTransfer) {
  int32_t hHandle = 0;
  auto voice = [&](uint32_t hUser, int32_t nVoiceMode, int32_t nTransferMode) {
    VoiceStreamConnectPara stPara{0, nVoiceMode, nTransferMode, {}};
    return KestoClient_VoiceStreamConnect(&hHandle, hUser, &stPara);
  };
  MediaDataBlock stBlock{};
  auto transfer = [&](int32_t hUser, StreamTransferConnectPara stPara) {
    return KestoClient_StreamTransferConnect(&hHandle, hUser, 0, &stPara);
  };
  const StreamTransferConnectPara kGood{1, 1, 1, 1, 1, 0, "osd"};
  StreamTransferConnectPara stResolution13 = kGood, stVideo5 = kGood, stVoice6 = kGood,
                            stUdp = kGood, stLongText = kGood;
  stResolution13.m_nResolution = 13;
  stVideo5.m_nVideoCodec = 5;
  stVoice6.m_nVoiceCodec = 6;
  stUdp.m_nTransferMode = 2;
  std::memset(stLongText.m_szOsdText, 'x', sizeof stLongText.m_szOsdText);
  StreamTransferSendPara stSend{};
  Run({
      {"KestoClient_VoiceStreamConnect", "handle -1", [&] { return voice(0xFFFFFFFFu, 1, 1); }, 4},
      {"KestoClient_VoiceStreamConnect", "voice mode 6", [&] { return voice(0, 6, 1); }, 4},
      {"KestoClient_VoiceStreamConnect", "transfer mode 0", [&] { return voice(0, 1, 0); }, 4},
      {"KestoClient_VoiceStreamConnect", "transfer mode 2", [&] { return voice(0, 5, 2); }, 31},
      {"KestoClient_VoiceStreamConnect", "classic", [&] { return voice(600, 1, 1); }, 3},
      {"KestoClient_VoiceStreamConnect", "unknown", [&] { return voice(0, 1, 1); }, 3},
      {"KestoClient_VoiceStreamSend", "handle -1",
       [&] { return KestoClient_VoiceStreamSend(0xFFFFFFFFu, &stBlock); }, 4},
      {"KestoClient_VoiceStreamSend", "null block",
       [] { return KestoClient_VoiceStreamSend(0, nullptr); }, 4},
      {"KestoClient_VoiceStreamSend", "classic",
       [&] { return KestoClient_VoiceStreamSend(512, &stBlock); }, 3},
      {"KestoClient_VoiceStreamSend", "unknown",
       [&] { return KestoClient_VoiceStreamSend(0, &stBlock); }, 3},
      {"KestoClient_VoiceStreamCB", "null callback",
       [] { return KestoClient_VoiceStreamCB(0, nullptr, nullptr); }, 4},
      {"KestoClient_VoiceStreamCB", "unknown",
       [] { return KestoClient_VoiceStreamCB(0, VoiceSink, nullptr); }, 1},
      {"KestoClient_VoiceStreamDisconnect", "handle -1",
       [] { return KestoClient_VoiceStreamDisconnect(0xFFFFFFFFu); }, 1},
      {"KestoClient_VoiceStreamDisconnect", "classic",
       [] { return KestoClient_VoiceStreamDisconnect(512); }, 3},
      {"KestoClient_VoiceStreamDisconnect", "unknown",
       [] { return KestoClient_VoiceStreamDisconnect(0); }, 3,
       "KestoClient_VoiceStreamDisconnect \n"},
      {"KestoClient_StreamTransferConnect", "handle -1", [&] { return transfer(-1, kGood); }, 3},
      {"KestoClient_StreamTransferConnect", "null record",
       [&] { return KestoClient_StreamTransferConnect(&hHandle, 0, 0, nullptr); }, 4},
      {"KestoClient_StreamTransferConnect", "resolution 13",
       [&] { return transfer(0, stResolution13); }, 4},
      {"KestoClient_StreamTransferConnect", "video codec 5", [&] { return transfer(0, stVideo5); },
       4},
      {"KestoClient_StreamTransferConnect", "voice codec 6", [&] { return transfer(0, stVoice6); },
       4},
      {"KestoClient_StreamTransferConnect", "text without end",
       [&] { return transfer(0, stLongText); }, 4},
      {"KestoClient_StreamTransferConnect", "transfer mode 2", [&] { return transfer(0, stUdp); },
       31},
      {"KestoClient_StreamTransferConnect", "classic", [&] { return transfer(512, kGood); }, 3},
      {"KestoClient_StreamTransferConnect", "unknown", [&] { return transfer(0, kGood); }, 3},
      {"KestoClient_StreamTransferSend", "handle -1",
       [&] { return KestoClient_StreamTransferSend(-1, &stSend); }, 4},
      {"KestoClient_StreamTransferSend", "unknown",
       [&] { return KestoClient_StreamTransferSend(0, &stSend); }, 3},
      {"KestoClient_StreamTransferDisconnect", "handle -1",
       [] { return KestoClient_StreamTransferDisconnect(-1); }, 1},
      {"KestoClient_StreamTransferDisconnect", "unknown",
       [] { return KestoClient_StreamTransferDisconnect(0); }, 3},
  });
  EXPECT_EQ(0, hHandle);
}

TEST_F(ExportFrameTest, HistoryStreams) {
  int32_t hStream = 0;
  auto selection = [](uint32_t dwStreamType) {
    HistoryStreamCreatePara stPara{};
    stPara.m_dwTransportType = 1;
    stPara.m_dwStreamType = dwStreamType;
    stPara.m_stBeginTime = {2024, 5, 31, 24, 60, 60};
    return stPara;
  };
  auto create = [&](uint32_t hUser, HistoryStreamCreatePara stPara) {
    return KestoClient_HistoryStreamCreate(&hStream, hUser, &stPara, 1);
  };
  auto createMulti = [&](uint32_t hUser, HistoryStreamCreatePara stPara) {
    return KestoClient_HistoryStreamMultiTypeCreate(&hStream, hUser, &stPara, 1);
  };
  HistoryStreamCreatePara stEndChecked = selection(1);
  stEndChecked.m_dwEnableEndTime = 1;  // an end time of all zeros: month 0
  HistoryStreamCreatePara stHour25 = selection(1);
  stHour25.m_stBeginTime.m_wHour = 25;
  HistoryStreamCreatePara stMinute61 = selection(1);
  stMinute61.m_stBeginTime.m_wMinute = 61;
  HistoryStreamCreatePara stTransport3 = selection(1);
  stTransport3.m_dwTransportType = 3;
  HistoryStreamTime stTime{};
  const char* kParameterError = "KestoClient_HistoryStreamCreate Parameter Error\n";
  Run({
      {"KestoClient_HistoryStreamCreate", "handle -1",
       [&] { return create(0xFFFFFFFFu, selection(1)); }, 4, kParameterError},
      {"KestoClient_HistoryStreamCreate", "null record",
       [&] { return KestoClient_HistoryStreamCreate(&hStream, 0, nullptr, 1); }, 4,
       kParameterError},
      {"KestoClient_HistoryStreamCreate", "checked end month 0",
       [&] { return create(0, stEndChecked); }, 4, kParameterError},
      {"KestoClient_HistoryStreamCreate", "hour 25", [&] { return create(0, stHour25); }, 4,
       kParameterError},
      {"KestoClient_HistoryStreamCreate", "minute 61", [&] { return create(0, stMinute61); }, 4,
       kParameterError},
      {"KestoClient_HistoryStreamCreate", "transport 3", [&] { return create(0, stTransport3); }, 4,
       kParameterError},
      {"KestoClient_HistoryStreamCreate", "stream type 6", [&] { return create(0, selection(6)); },
       4, kParameterError},
      {"KestoClient_HistoryStreamCreate", "limits pass, unknown client",
       [&] { return create(0, selection(5)); }, 18,
       "KestoClient_HistoryStreamCreate Get Client:[0] Failed\n"},
      {"KestoClient_HistoryStreamCreate", "classic", [&] { return create(600, selection(1)); }, 3},
      {"KestoClient_HistoryStreamMultiTypeCreate", "bits 15",
       [&] { return createMulti(3, selection(15)); }, 18,
       "KestoClient_HistoryStreamCreate Get Client:[3] Failed\n"},
      {"KestoClient_HistoryStreamMultiTypeCreate", "bits 16",
       [&] { return createMulti(0, selection(16)); }, 4, kParameterError},
      {"KestoClient_HistoryStreamMultiTypeCreate", "bits 0",
       [&] { return createMulti(0, selection(0)); }, 4, kParameterError},
      {"KestoClient_HistoryStreamDestroy", "handle -1",
       [] { return KestoClient_HistoryStreamDestroy(0xFFFFFFFFu); }, 4},
      {"KestoClient_HistoryStreamDestroy", "classic",
       [] { return KestoClient_HistoryStreamDestroy(512); }, 3},
      {"KestoClient_HistoryStreamDestroy", "unknown",
       [] { return KestoClient_HistoryStreamDestroy(0); }, 3},
      {"KestoClient_HistoryStreamPosition", "mode 3",
       [&] { return KestoClient_HistoryStreamPosition(0, 3, &stTime); }, 4},
      {"KestoClient_HistoryStreamPosition", "null time",
       [] { return KestoClient_HistoryStreamPosition(0, 1, nullptr); }, 4},
      {"KestoClient_HistoryStreamPosition", "handle -1 is classic",
       [&] { return KestoClient_HistoryStreamPosition(0xFFFFFFFFu, 2, &stTime); }, 1},
      {"KestoClient_HistoryStreamPosition", "unknown",
       [&] { return KestoClient_HistoryStreamPosition(7, 2, &stTime); }, 4,
       "KestoClient_HistoryStreamPosition GetMediaResource Failed Index:[7]\n"},
      {"KestoClient_HistoryStreamSetSpeed", "handle -1",
       [] { return KestoClient_HistoryStreamSetSpeed(0xFFFFFFFFu, 8); }, 3},
      {"KestoClient_HistoryStreamSetSpeed", "classic",
       [] { return KestoClient_HistoryStreamSetSpeed(512, 8); }, 1},
      {"KestoClient_HistoryStreamSetSpeed", "unknown",
       [] { return KestoClient_HistoryStreamSetSpeed(0, 8); }, 1},
      {"KestoClient_HistoryStreamCB", "handle -1",
       [] { return KestoClient_HistoryStreamCB(0xFFFFFFFFu, FrameSink, nullptr); }, 1},
      {"KestoClient_HistoryStreamCB", "null callback accepted, unknown",
       [] { return KestoClient_HistoryStreamCB(0, nullptr, nullptr); }, 1},
      {"KestoClient_HistoryStreamSync", "classic has no entry",
       [] { return KestoClient_HistoryStreamSync(512, 513); }, 4,
       "KestoClient_HistoryStreamSync GetMediaResource:[512] \n"},
      {"KestoClient_HistoryStreamUnSync", "classic has no entry",
       [] { return KestoClient_HistoryStreamUnSync(512, 513); }, 3,
       "KestoClient_HistoryStreamUnSync MediaResourceManager::GetMediaResource:[512] Failed\n"},
  });
  EXPECT_EQ(0, hStream);
}

TEST_F(ExportFrameTest, RecordAndLogQueries) {
  int32_t hQuery = -5;
  auto query = [&](auto fnExport, uint32_t hUser, uint32_t dwRecordType) {
    HistoryQueryPara stPara{};
    stPara.m_dwRecordType = dwRecordType;
    hQuery = -5;
    return fnExport(&hQuery, hUser, &stPara);
  };
  HistoryQueryResult stResult{};
  TransmitHistoryQueryPara stTransmit{};
  LogQueryPara stLog{};
  LogQueryEntry stEntry{};
  Run({
      {"KestoClient_HistoryStreamQueryConnect", "type 0",
       [&] { return query(KestoClient_HistoryStreamQueryConnect, 0, 0); }, 4},
      {"KestoClient_HistoryStreamQueryConnect", "type 6",
       [&] { return query(KestoClient_HistoryStreamQueryConnect, 0, 6); }, 4},
      {"KestoClient_HistoryStreamQueryConnect", "no classic form",
       [&] { return query(KestoClient_HistoryStreamQueryConnect, 512, 5); }, 18},
      {"KestoClient_HistoryStreamQueryConnect", "unknown",
       [&] { return query(KestoClient_HistoryStreamQueryConnect, 0, 1); }, 18},
      {"KestoClient_HistoryStreamMultiTypeQueryConnect", "bits 16",
       [&] { return query(KestoClient_HistoryStreamMultiTypeQueryConnect, 0, 16); }, 4},
      {"KestoClient_HistoryStreamMultiTypeQueryConnect", "classic",
       [&] { return query(KestoClient_HistoryStreamMultiTypeQueryConnect, 600, 15); }, 3},
      {"KestoClient_HistoryStreamMultiTypeQueryConnect", "unknown",
       [&] { return query(KestoClient_HistoryStreamMultiTypeQueryConnect, 0, 2); }, 18},
      {"KestoClient_HistoryStreamQueryDisconnect", "classic",
       [] { return KestoClient_HistoryStreamQueryDisconnect(512); }, 3},
      {"KestoClient_HistoryStreamQueryDisconnect", "unknown",
       [] { return KestoClient_HistoryStreamQueryDisconnect(0); }, 3},
      {"KestoClient_HistoryStreamQueryNext", "null result",
       [] { return KestoClient_HistoryStreamQueryNext(0, nullptr); }, 4},
      {"KestoClient_HistoryStreamQueryNext", "classic has no entry",
       [&] { return KestoClient_HistoryStreamQueryNext(600, &stResult); }, 3},
      {"KestoClient_HistoryStreamMultiTypeQueryNext", "classic",
       [&] { return KestoClient_HistoryStreamMultiTypeQueryNext(600, &stResult); }, 3},
      {"KestoClient_HistoryStreamMultiTypeQueryNext", "unknown",
       [&] { return KestoClient_HistoryStreamMultiTypeQueryNext(0, &stResult); }, 3},
      {"KestoClient_TransmitHistoryStreamQueryConnect", "null record",
       [&] { return KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, 0, nullptr); }, 4},
      {"KestoClient_TransmitHistoryStreamQueryConnect", "no classic form",
       [&] { return KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, 512, &stTransmit); },
       18},
      {"KestoClient_TransmitHistoryStreamQueryConnect", "unknown",
       [&] { return KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, 0, &stTransmit); }, 18},
      {"KestoClient_TransmitHistoryStreamQueryDisconnect", "classic has no entry",
       [] { return KestoClient_TransmitHistoryStreamQueryDisconnect(512); }, 3},
      {"KestoClient_TransmitHistoryStreamQueryNext", "null result",
       [] { return KestoClient_TransmitHistoryStreamQueryNext(0, nullptr); }, 4},
      {"KestoClient_TransmitHistoryStreamQueryNext", "unknown",
       [&] { return KestoClient_TransmitHistoryStreamQueryNext(0, &stResult); }, 3},
      {"KestoClient_HistoryLogQueryConnect", "null record",
       [&] { return KestoClient_HistoryLogQueryConnect(&hQuery, 0, nullptr); }, 4},
      {"KestoClient_HistoryLogQueryConnect", "unknown",
       [&] { return KestoClient_HistoryLogQueryConnect(&hQuery, 0, &stLog); }, 18},
      {"KestoClient_HistoryLogQueryNext", "null entry, classic",
       [] { return KestoClient_HistoryLogQueryNext(600, nullptr); }, 4},
      {"KestoClient_HistoryLogQueryNext", "classic",
       [&] { return KestoClient_HistoryLogQueryNext(600, &stEntry); }, 3},
      {"KestoClient_HistoryLogQueryNext", "unknown",
       [&] { return KestoClient_HistoryLogQueryNext(0, &stEntry); }, 3},
      {"KestoClient_HistoryLogQueryDisconnect", "unknown",
       [] { return KestoClient_HistoryLogQueryDisconnect(0); }, 3},
  });
  // A classic connect that failed leaves the caller's handle at 0.
  EXPECT_EQ(3, query(KestoClient_HistoryStreamMultiTypeQueryConnect, 600, 1));
  EXPECT_EQ(0, hQuery);
  hQuery = -5;
  EXPECT_EQ(3, KestoClient_HistoryLogQueryConnect(&hQuery, 600, &stLog));
  EXPECT_EQ(0, hQuery);
}

TEST_F(ExportFrameTest, ChannelsTransfersAndFileQueries) {
  int32_t hHandle = 0;
  TransparentChannelPara stChannel{};
  MediaDataBlock stBlock{};
  LogoUploadPara stLogo{};
  FileDownloadPara stDownload{};
  FileUploadPara stUpload{};
  FileQueryPara stQuery{};
  FileQueryResult stResult{};
  Run({
      {"KestoClient_TransparentChannelConnect", "null record",
       [&] { return KestoClient_TransparentChannelConnect(&hHandle, 0, nullptr); }, 4},
      {"KestoClient_TransparentChannelConnect", "classic",
       [&] { return KestoClient_TransparentChannelConnect(&hHandle, 512, &stChannel); }, 3},
      {"KestoClient_TransparentChannelConnect", "unknown",
       [&] { return KestoClient_TransparentChannelConnect(&hHandle, 0, &stChannel); }, 18},
      {"KestoClient_TransparentChannelWrite", "null block",
       [] { return KestoClient_TransparentChannelWrite(0, nullptr); }, 4},
      {"KestoClient_TransparentChannelWrite", "unknown",
       [&] { return KestoClient_TransparentChannelWrite(0, &stBlock); }, 3},
      {"KestoClient_TransparentChannelCB", "null callback",
       [] { return KestoClient_TransparentChannelCB(0, nullptr, nullptr); }, 4},
      {"KestoClient_TransparentChannelCB", "unknown",
       [] { return KestoClient_TransparentChannelCB(0, ChannelSink, nullptr); }, 3},
      {"KestoClient_TransparentChannelDisconnect", "classic",
       [] { return KestoClient_TransparentChannelDisconnect(512); }, 3},
      {"KestoClient_UploadLogo", "null record",
       [] { return KestoClient_UploadLogo(0, 0, nullptr); }, 4},
      {"KestoClient_UploadLogo", "no classic form",
       [&] { return KestoClient_UploadLogo(512, 0, &stLogo); }, 18},
      {"KestoClient_UploadLogo", "unknown", [&] { return KestoClient_UploadLogo(0, 0, &stLogo); },
       18},
      {"KestoClient_FileDownloadConnect", "null record",
       [&] { return KestoClient_FileDownloadConnect(&hHandle, 0, nullptr); }, 4},
      {"KestoClient_FileDownloadConnect", "classic",
       [&] { return KestoClient_FileDownloadConnect(&hHandle, 512, &stDownload); }, 3},
      {"KestoClient_FileDownloadConnect", "unknown",
       [&] { return KestoClient_FileDownloadConnect(&hHandle, 0, &stDownload); }, 18},
      {"KestoClient_FileDownloadControl", "control 0",
       [] { return KestoClient_FileDownloadControl(512, 0); }, 31},
      {"KestoClient_FileDownloadControl", "classic",
       [] { return KestoClient_FileDownloadControl(512, 1); }, 3},
      {"KestoClient_FileDownloadControl", "unknown",
       [] { return KestoClient_FileDownloadControl(0, 1); }, 3},
      {"KestoClient_FileDownloadDisconnect", "unknown",
       [] { return KestoClient_FileDownloadDisconnect(0); }, 3},
      {"KestoClient_FileDownloadCB", "classic before the callback",
       [] { return KestoClient_FileDownloadCB(512, nullptr, nullptr); }, 1},
      {"KestoClient_FileDownloadCB", "null callback",
       [] { return KestoClient_FileDownloadCB(0, nullptr, nullptr); }, 3},
      {"KestoClient_FileDownloadCB", "unknown",
       [] { return KestoClient_FileDownloadCB(0, DownloadSink, nullptr); }, 3},
      {"KestoClient_FileUploadConnect", "null record",
       [&] { return KestoClient_FileUploadConnect(&hHandle, 0, nullptr); }, 4},
      {"KestoClient_FileUploadConnect", "classic",
       [&] { return KestoClient_FileUploadConnect(&hHandle, 512, &stUpload); }, 3},
      {"KestoClient_FileUploadConnect", "unknown",
       [&] { return KestoClient_FileUploadConnect(&hHandle, 0, &stUpload); }, 18},
      {"KestoClient_FileUploadControl", "classic takes any control",
       [] { return KestoClient_FileUploadControl(512, 5); }, 3},
      {"KestoClient_FileUploadControl", "control 5",
       [] { return KestoClient_FileUploadControl(0, 5); }, 31},
      {"KestoClient_FileUploadControl", "unknown",
       [] { return KestoClient_FileUploadControl(0, 1); }, 3},
      {"KestoClient_FileUploadDisconnect", "unknown",
       [] { return KestoClient_FileUploadDisconnect(0); }, 3},
      {"KestoClient_FileUploadCB", "classic before the callback",
       [] { return KestoClient_FileUploadCB(512, nullptr, nullptr); }, 1},
      {"KestoClient_FileUploadCB", "null callback",
       [] { return KestoClient_FileUploadCB(0, nullptr, nullptr); }, 4},
      {"KestoClient_FileUploadCB", "unknown",
       [] { return KestoClient_FileUploadCB(0, UploadSink, nullptr); }, 3},
      {"KestoClient_FileQueryConnect", "null record",
       [&] { return KestoClient_FileQueryConnect(&hHandle, 0, nullptr); }, 4},
      {"KestoClient_FileQueryConnect", "unknown",
       [&] { return KestoClient_FileQueryConnect(&hHandle, 0, &stQuery); }, 18},
      {"KestoClient_FileQueryNext", "null result",
       [] { return KestoClient_FileQueryNext(0, nullptr); }, 4},
      {"KestoClient_FileQueryNext", "classic",
       [&] { return KestoClient_FileQueryNext(512, &stResult); }, 3},
      {"KestoClient_FileQueryNext", "unknown",
       [&] { return KestoClient_FileQueryNext(0, &stResult); }, 3},
      {"KestoClient_FileQueryDisconnect", "unknown",
       [] { return KestoClient_FileQueryDisconnect(0); }, 3},
  });
  hHandle = -5;
  EXPECT_EQ(3, KestoClient_FileQueryConnect(&hHandle, 600, &stQuery));
  EXPECT_EQ(0, hHandle);
}

TEST_F(ExportFrameTest, ProbeRegistrationAndHttpPage) {
  const uint8_t kMac[6] = {1, 2, 3, 4, 5, 6};
  DeviceProbeInfo stInfo{};
  ProbeAuthInfo stAuth{};
  auto pBuffer = std::make_unique<ProbeConfigBuffer>();
  DeviceHttpConfig stHttp{};
  auto ports = [](uint16_t wFirst, uint16_t wLast) { return ProbePortRange{wFirst, wLast}; };
  ProbePortRange stBelow = ports(999, 1000), stReversed = ports(2000, 1000),
                 stOne = ports(1000, 1000), stAll = ports(1000, 65535);
  // A loop-back port that is bound but not listening refuses the page's connection.
  int hRefusing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in stLocal{};
  stLocal.sin_family = AF_INET;
  stLocal.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nLength = sizeof stLocal;
  ASSERT_EQ(0, bind(hRefusing, reinterpret_cast<sockaddr*>(&stLocal), sizeof stLocal));
  ASSERT_EQ(0, getsockname(hRefusing, reinterpret_cast<sockaddr*>(&stLocal), &nLength));
  const std::string strRefused = "127.0.0.1:" + std::to_string(ntohs(stLocal.sin_port));
  Run({
      {"KestoClient_DeviceProbeStart", "null ports",
       [] { return KestoClient_DeviceProbeStart(nullptr, ProbeSink); }, 4},
      {"KestoClient_DeviceProbeStart", "null callback",
       [&] { return KestoClient_DeviceProbeStart(&stOne, nullptr); }, 4},
      {"KestoClient_DeviceProbeStart", "first below 1000",
       [&] { return KestoClient_DeviceProbeStart(&stBelow, ProbeSink); }, 4},
      {"KestoClient_DeviceProbeStart", "reversed",
       [&] { return KestoClient_DeviceProbeStart(&stReversed, ProbeSink); }, 4},
      {"KestoClient_DeviceProbeResearch", "reversed",
       [&] { return KestoClient_DeviceProbeResearch(&stReversed); }, 4},
      {"KestoClient_DeviceProbeResearch", "not running",
       [&] { return KestoClient_DeviceProbeResearch(&stAll); }, 1},
      {"KestoClient_DeviceProbeStop", "not running", [] { return KestoClient_DeviceProbeStop(); },
       4},
      {"KestoClient_DeviceProbeSetDeviceConfig", "null address",
       [&] { return KestoClient_DeviceProbeSetDeviceConfig(nullptr, 8060, &stInfo); }, 4},
      {"KestoClient_DeviceProbeSetDeviceConfig", "not running",
       [&] { return KestoClient_DeviceProbeSetDeviceConfig(kMac, 8060, &stInfo); }, 4},
      {"KestoClient_DeviceProbeSetAllDeviceConfig", "null settings",
       [&] { return KestoClient_DeviceProbeSetAllDeviceConfig(&stOne, nullptr); }, 4},
      {"KestoClient_DeviceProbeSetAllDeviceConfig", "reversed range, not running",
       [&] { return KestoClient_DeviceProbeSetAllDeviceConfig(&stReversed, &stInfo); }, 4},
      {"KestoClient_DeviceProbeGetConfig", "null login",
       [&] { return KestoClient_DeviceProbeGetConfig(kMac, 8060, nullptr, pBuffer.get()); }, 4},
      {"KestoClient_DeviceProbeGetConfig", "not running",
       [&] { return KestoClient_DeviceProbeGetConfig(kMac, 8060, &stAuth, pBuffer.get()); }, 4},
      {"KestoClient_DeviceProbeSetConfig", "null buffer",
       [&] { return KestoClient_DeviceProbeSetConfig(kMac, 8060, &stAuth, nullptr); }, 4},
      {"KestoClient_DeviceProbeSetConfig", "not running",
       [&] { return KestoClient_DeviceProbeSetConfig(kMac, 8060, &stAuth, pBuffer.get()); }, 4},
      {"KestoClient_DeviceRegisterListenStop", "not started",
       [] { return KestoClient_DeviceRegisterListenStop(); }, 1},
      {"KestoClient_DeviceRegisterCB", "null callback",
       [] { return KestoClient_DeviceRegisterCB(nullptr); }, 4},
      {"KestoClient_GetDeviceConfigFromHttp", "null address",
       [&] { return KestoClient_GetDeviceConfigFromHttp(nullptr, &stHttp); }, 4},
      {"KestoClient_GetDeviceConfigFromHttp", "no page",
       [&] { return KestoClient_GetDeviceConfigFromHttp(strRefused.c_str(), &stHttp); }, 29},
  });
  close(hRefusing);
}

TEST_F(ExportFrameTest, RemoteCommands) {
  ImageCaptureResult stCapture{};
  uint32_t dwCount = 0, dwBits = 0, dwResult = 0;
  std::string strName255(255, 'n'), strName256(256, 'n');
  uint32_t dwSize = 77;
  auto dataSize = [&](int32_t hUser, uint32_t dwDiskGroup, uint32_t dwType, const char* pszStart) {
    dwSize = 77;
    return KestoClient_GetDataSize(hUser, 1, dwDiskGroup, dwType, pszStart, "20240101000000", 0,
                                   &dwSize);
  };
  Run({
      {"KestoClient_DeviceControl", "operation 0", [] { return KestoClient_DeviceControl(512, 0); },
       4},
      {"KestoClient_DeviceControl", "operation 8", [] { return KestoClient_DeviceControl(0, 8); },
       4},
      {"KestoClient_DeviceControl", "classic reboot",
       [] { return KestoClient_DeviceControl(512, 1); }, 3},
      // Only the reboot has a classic form: no other code reboots a classic device.
      {"KestoClient_DeviceControl", "classic, not a reboot",
       [] { return KestoClient_DeviceControl(512, 3); }, 18},
      {"KestoClient_DeviceControl", "unknown", [] { return KestoClient_DeviceControl(0, 7); }, 18},
      {"KestoClient_ForceIFrame", "classic", [] { return KestoClient_ForceIFrame(512, 0); }, 3},
      {"KestoClient_ForceIFrame", "unknown", [] { return KestoClient_ForceIFrame(0, 0); }, 18},
      {"KestoClient_AlarmClear", "no classic form",
       [] { return KestoClient_AlarmClear(512, 0, 0); }, 18},
      {"KestoClient_ImageCapture", "format 0",
       [&] { return KestoClient_ImageCapture(512, 0, 0, &stCapture); }, 4},
      {"KestoClient_ImageCapture", "format 3",
       [&] { return KestoClient_ImageCapture(0, 0, 3, &stCapture); }, 4},
      {"KestoClient_ImageCapture", "null record",
       [] { return KestoClient_ImageCapture(0, 0, 1, nullptr); }, 4},
      {"KestoClient_ImageCapture", "no classic form",
       [&] { return KestoClient_ImageCapture(512, 0, 2, &stCapture); }, 18},
      {"KestoClient_FileLock", "operation 2", [&] { return KestoClient_FileLock(0, "a", 2); }, 4},
      {"KestoClient_FileLock", "null name", [] { return KestoClient_FileLock(0, nullptr, 1); }, 4},
      {"KestoClient_FileLock", "256 characters",
       [&] { return KestoClient_FileLock(0, strName256.c_str(), 1); }, 4},
      {"KestoClient_FileLock", "255 characters pass",
       [&] { return KestoClient_FileLock(0, strName255.c_str(), 0); }, 18},
      {"KestoClient_RecordControl", "classic", [] { return KestoClient_RecordControl(512, 0, 2); },
       3},
      {"KestoClient_AlarmoutControl", "no classic form",
       [] { return KestoClient_AlarmoutControl(512, 0, 1); }, 18},
      {"KestoClient_AlarminStateGet", "null output, classic",
       [&] { return KestoClient_AlarminStateGet(512, nullptr, &dwBits); }, 4},
      {"KestoClient_AlarminStateGet", "classic",
       [&] { return KestoClient_AlarminStateGet(512, &dwCount, &dwBits); }, 3},
      {"KestoClient_AlarmoutStateGet", "null output",
       [&] { return KestoClient_AlarmoutStateGet(0, &dwCount, nullptr); }, 4},
      {"KestoClient_AlarmoutStateGet", "unknown",
       [&] { return KestoClient_AlarmoutStateGet(0, &dwCount, &dwBits); }, 18},
      {"KestoClient_PTZControl", "classic",
       [] { return KestoClient_PTZControl(512, 0, 21, 1, 2, 3, 4); }, 3},
      {"KestoClient_PTZControl", "unknown",
       [] { return KestoClient_PTZControl(0, 0, 21, 1, 2, 3, 4); }, 18},
      {"KestoClient_DataExistCheck", "null result",
       [] { return KestoClient_DataExistCheck(0, 0, 0, 0, "202401", nullptr); }, 4},
      {"KestoClient_DataExistCheck", "no classic form",
       [&] { return KestoClient_DataExistCheck(512, 0, 0, 0, "202401", &dwResult); }, 18},
      {"KestoClient_DiskGroupManage", "operation 10",
       [] { return KestoClient_DiskGroupManage(0, 10, 0, 0, 0); }, 4},
      {"KestoClient_DiskGroupManage", "no classic form",
       [] { return KestoClient_DiskGroupManage(512, 9, 0, 0, 0); }, 18},
      {"KestoClient_GetDataSize", "stream type 6",
       [&] { return dataSize(0, 1, 6, "20240101000000"); }, 4},
      {"KestoClient_GetDataSize", "disk group 5",
       [&] { return dataSize(0, 5, 1, "20240101000000"); }, 4},
      {"KestoClient_GetDataSize", "15-character time",
       [&] { return dataSize(0, 1, 1, "202401010000000"); }, 4},
      {"KestoClient_GetDataSize", "no classic form",
       [&] { return dataSize(512, 4, 5, "20240101000000"); }, 18},
      {"KestoClient_GetDataSize", "unknown", [&] { return dataSize(0, 1, 5, "20240101000000"); },
       18},
      {"KestoClient_GetMultiTypeDataSize", "bits 16",
       [&] { return KestoClient_GetMultiTypeDataSize(0, 1, 1, 16, "a", "b", 0, &dwSize); }, 4},
      {"KestoClient_GetMultiTypeDataSize", "bits 15",
       [&] { return KestoClient_GetMultiTypeDataSize(0, 1, 1, 15, "a", "b", 0, &dwSize); }, 18},
      {"KestoClient_SetChromaDefault", "no classic form",
       [] { return KestoClient_SetChromaDefault(512, 0, 0); }, 18},
  });
  // The size reads 0 once the range checks passed, and stays untouched before that.
  EXPECT_EQ(4, dataSize(0, 1, 6, "20240101000000"));
  EXPECT_EQ(77u, dwSize);
  EXPECT_EQ(4, dataSize(0, 1, 1, "202401010000000"));
  EXPECT_EQ(0u, dwSize);
  CLogCapture cLog;
  dataSize(0, 2, 1, "20240101000000");
  EXPECT_EQ(1u, cLog.Count({"[Sarvo] KestoClientRemoteCommand.cpp KestoClient_GetDataSize ",
                            "channelbits:0x1   diskgrouptype:2 starttime:20240101000000      "
                            "endtime:20240101000000.\n"}));
}

TEST_F(ExportFrameTest, DecoderAndPanel) {
  DecoderDisplayConfigPara stDisplay{};
  DecoderOsdTime stTime{};
  uint32_t dwStandard = 0;
  PanelControlPara stControl{};
  const uint32_t kAllChannels[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  const uint32_t kOutOfRange[3] = {3, 16, 3};
  const uint32_t kRepeated[3] = {3, 5, 3};
  Run({
      {"KestoClient_DecoderGetDisplayConfig", "null record",
       [] { return KestoClient_DecoderGetDisplayConfig(600, 0, nullptr); }, 4},
      {"KestoClient_DecoderGetDisplayConfig", "classic",
       [&] { return KestoClient_DecoderGetDisplayConfig(600, 0, &stDisplay); }, 18},
      {"KestoClient_DecoderDynamicDisconnect", "classic",
       [] { return KestoClient_DecoderDynamicDisconnect(600, 0, 0); }, 18},
      {"KestoClient_DecoderSetVideoStandard", "null standard",
       [] { return KestoClient_DecoderSetVideoStandard(0, 0, nullptr); }, 4},
      {"KestoClient_DecoderSetVideoStandard", "unknown",
       [&] { return KestoClient_DecoderSetVideoStandard(0, 0, &dwStandard); }, 18},
      {"KestoClient_DecoderChannelGetOSDTime", "unknown",
       [&] { return KestoClient_DecoderChannelGetOSDTime(0, 0, &stTime, 0); }, 18},
      {"KestoClient_PanelControl", "null record",
       [] { return KestoClient_PanelControl(0, nullptr); }, 4},
      {"KestoClient_PanelControl", "no classic form",
       [&] { return KestoClient_PanelControl(512, &stControl); }, 18},
      {"KestoClient_SetScreenSplitMode", "count 0",
       [&] { return KestoClient_SetScreenSplitMode(0, 0, 0, kAllChannels); }, 4,
       "KestoClient_SetScreenSplitMode parameter dwSplitNum 0 error\n"},
      {"KestoClient_SetScreenSplitMode", "count 17",
       [&] { return KestoClient_SetScreenSplitMode(0, 0, 17, kAllChannels); }, 4,
       "KestoClient_SetScreenSplitMode parameter dwSplitNum 17 error\n"},
      {"KestoClient_SetScreenSplitMode", "entry out of range",
       [&] { return KestoClient_SetScreenSplitMode(0, 0, 3, kOutOfRange); }, 4,
       "KestoClient_SetScreenSplitMode parameter ChanList[1] 16 error\n"},
      {"KestoClient_SetScreenSplitMode", "entries equal",
       [&] { return KestoClient_SetScreenSplitMode(0, 0, 3, kRepeated); }, 4,
       "KestoClient_SetScreenSplitMode parameter ChanList[0] ChanList[2] is equal\n"},
      {"KestoClient_SetScreenSplitMode", "sixteen channels, unknown",
       [&] { return KestoClient_SetScreenSplitMode(0, 0, 16, kAllChannels); }, 18},
      {"KestoClient_SetScreenSplitMode", "no classic form",
       [&] { return KestoClient_SetScreenSplitMode(600, 0, 2, kAllChannels); }, 18},
  });
}

}  // namespace
