// The decoder exports against the virtual device acting as a decoder: the checks ahead of the
// exchange, the records' round trips at their byte offsets, the replies that lack entries or
// verdicts, and the results of refusals and lost answers.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "../session/SessionTestKit.h"
#include "CDecoderRecordCopy.h"
#include "KestoClient.h"

namespace {

using SessionTestKit::CSessionTest;

constexpr uint8_t kUntouched = 0xA5;
constexpr const char* kXmlHead =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n";

// A record as bytes, filled with a marker so that bytes an export must not write stay visible.
template <typename TRecord>
std::unique_ptr<TRecord> Marked(uint8_t byFill = kUntouched) {
  auto pRecord = std::make_unique<TRecord>();
  std::memset(pRecord.get(), byFill, sizeof(TRecord));
  return pRecord;
}

template <typename TRecord>
std::unique_ptr<TRecord> Zeroed() {
  return Marked<TRecord>(0);
}

uint32_t WordAt(const void* pRecord, uint32_t dwOffset) {
  uint32_t dwValue = 0;
  std::memcpy(&dwValue, static_cast<const uint8_t*>(pRecord) + dwOffset, sizeof dwValue);
  return dwValue;
}

void PutWord(void* pRecord, uint32_t dwOffset, uint32_t dwValue) {
  std::memcpy(static_cast<uint8_t*>(pRecord) + dwOffset, &dwValue, sizeof dwValue);
}

const char* TextAt(const void* pRecord, uint32_t dwOffset) {
  return reinterpret_cast<const char*>(pRecord) + dwOffset;
}

void PutText(void* pRecord, uint32_t dwOffset, const char* pszText) {
  std::memcpy(static_cast<uint8_t*>(pRecord) + dwOffset, pszText, std::strlen(pszText) + 1);
}

class CDecoderTest : public CSessionTest {
 public:
  int32_t User() const { return m_hUser; }
  uint32_t Session() { return OnlySession(); }
  // Answers every request of the id with this reply body (the element inside the envelope).
  void Answer(uint32_t dwRequestID, uint32_t dwReplyID, const std::string& strElement) {
    m_pDevice->Faults().ReplaceReply(dwRequestID, std::string(kXmlHead) + "<Command ID=\"" +
                                                      std::to_string(dwReplyID) + "\">" +
                                                      strElement + "</Command>");
  }

 protected:
  void SetUp() override {
    CSessionTest::SetUp();
    ASSERT_EQ(0, Login(m_hUser));
  }

  int32_t m_hUser = -1;
};

// ---------------------------------------------------------------------------------------------
// The checks ahead of the exchange, for every export.

struct tagExportCase {
  const char* pszName;
  bool bTakesRecord;
  // Calls the export on the handle, with a null record or output pointer when asked.
  std::function<int32_t(int32_t hUser, bool bNullRecord)> fnCall;
};

template <typename TRecord>
TRecord* RecordOrNull(bool bNull) {
  static thread_local TRecord s_record;
  return bNull ? nullptr : &s_record;
}

const std::vector<tagExportCase>& ExportCases() {
  static const std::vector<tagExportCase> s_vecCases = {
      {"DynamicConnect", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderDynamicConnect(h, 1, RecordOrNull<DecoderDynamicConnectPara>(n));
       }},
      {"DynamicDisconnect", false,
       [](int32_t h, bool) { return KestoClient_DecoderDynamicDisconnect(h, 1, 0); }},
      {"GetChannelLoopConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetChannelLoopConfig(h, 1, RecordOrNull<DecoderLoopConfig>(n));
       }},
      {"SetChannelLoopConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderSetChannelLoopConfig(h, 1, RecordOrNull<DecoderLoopConfig>(n));
       }},
      {"ChannelGetLoopEnable", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderChannelGetLoopEnable(h, 1, RecordOrNull<uint32_t>(n));
       }},
      {"ChannelSetLoopEnable", false,
       [](int32_t h, bool) { return KestoClient_DecoderChannelSetLoopEnable(h, 1, 1); }},
      {"GetLoopEnable", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetLoopEnable(h, RecordOrNull<DecoderLoopStatusList>(n));
       }},
      {"SetConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderSetConfig(h, RecordOrNull<DecoderConfigPara>(n));
       }},
      {"GetConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetConfig(h, RecordOrNull<DecoderConfigPara>(n));
       }},
      {"SetChannelConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderSetChannelConfig(h, 1,
                                                    RecordOrNull<DecoderChannelConfigPara>(n));
       }},
      {"GetChannelConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetChannelConfig(h, 1,
                                                    RecordOrNull<DecoderChannelConfigPara>(n));
       }},
      {"SetVideoStandard", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderSetVideoStandard(h, 1, RecordOrNull<uint32_t>(n));
       }},
      {"GetVideoStandard", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetVideoStandard(h, 1, RecordOrNull<uint32_t>(n));
       }},
      {"GetChannelInformation", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetChannelInformation(h, 1, RecordOrNull<DecoderChannelInfo>(n));
       }},
      {"ChannelGetStatus", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderChannelGetStatus(h, RecordOrNull<DecoderStatusList>(n));
       }},
      {"ChannelSetPlayStatus", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderChannelSetPlayStatus(h, 1,
                                                        RecordOrNull<DecoderPlayControlPara>(n));
       }},
      {"ChannelGetPlayStatus", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderChannelGetPlayStatus(h, RecordOrNull<DecoderPlayStatusList>(n));
       }},
      {"ChannelLogoSwitch", false,
       [](int32_t h, bool) { return KestoClient_DecoderChannelLogoSwitch(h, 1, 2); }},
      {"ChannelDisplayControl", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderChannelDisplayControl(
             h, 1, RecordOrNull<DecoderDisplayControlPara>(n));
       }},
      {"SetDisplayConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderSetDisplayConfig(h, 1,
                                                    RecordOrNull<DecoderDisplayConfigPara>(n));
       }},
      {"GetDisplayConfig", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderGetDisplayConfig(h, 1,
                                                    RecordOrNull<DecoderDisplayConfigPara>(n));
       }},
      {"ChannelGetOSDTime", true,
       [](int32_t h, bool n) {
         return KestoClient_DecoderChannelGetOSDTime(h, 1, RecordOrNull<DecoderOsdTime>(n), 0);
       }},
  };
  return s_vecCases;
}

TEST_F(CDecoderTest, EveryExportChecksStateRecordAndHandleBeforeSending) {
  const uint32_t dwSession = OnlySession();
  for (const tagExportCase& stCase : ExportCases()) {
    SCOPED_TRACE(stCase.pszName);
    if (stCase.bTakesRecord) {
      EXPECT_EQ(CLIENT_RESULT_BAD_ARGUMENT, stCase.fnCall(m_hUser, true));
      // A null record is refused before the handle is looked at.
      EXPECT_EQ(CLIENT_RESULT_BAD_ARGUMENT, stCase.fnCall(600, true));
    }
    // Classic handles have no decoder form; an unused slot has no client.
    EXPECT_EQ(CLIENT_RESULT_NO_CLIENT, stCase.fnCall(600, false));
    EXPECT_EQ(CLIENT_RESULT_NO_CLIENT, stCase.fnCall(512, false));
    EXPECT_EQ(CLIENT_RESULT_NO_CLIENT, stCase.fnCall(m_hUser + 7, false));
  }
  // Nothing of that reached the decoder: the connection is the login's alone and still answers.
  EXPECT_EQ(dwSession, OnlySession());
  uint32_t dwStatus = 9;
  EXPECT_EQ(0, KestoClient_DecoderChannelGetLoopEnable(m_hUser, 1, &dwStatus));
  EXPECT_EQ(0u, dwStatus);

  KestoClient_Stop();
  for (const tagExportCase& stCase : ExportCases()) {
    SCOPED_TRACE(stCase.pszName);
    EXPECT_EQ(CLIENT_RESULT_NOT_STARTED, stCase.fnCall(m_hUser, false));
    EXPECT_EQ(CLIENT_RESULT_NOT_STARTED, stCase.fnCall(m_hUser, true));
  }
}

TEST_F(CDecoderTest, EveryExportAnswersOneWhenTheDecoderIsSilentAndSucceedsWhenItAnswers) {
  for (const tagExportCase& stCase : ExportCases()) {
    SCOPED_TRACE(stCase.pszName);
    // The list connects decoder channel 1 before it disconnects it.
    EXPECT_EQ(CLIENT_RESULT_SUCCESS, stCase.fnCall(m_hUser, false));
  }
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 200));
  for (uint32_t dwID : {201u, 203u, 209u, 211u, 213u, 215u, 217u, 219u, 221u, 223u, 225u,
                        227u, 229u, 231u, 233u, 235u, 237u, 239u, 241u, 247u, 249u, 283u}) {
    m_pDevice->Faults().SetReplyFault(dwID, DeviceSim::eFaultDrop);
  }
  for (const tagExportCase& stCase : ExportCases()) {
    SCOPED_TRACE(stCase.pszName);
    const int32_t nExpected = std::string(stCase.pszName) == "DynamicDisconnect"
                                  ? CLIENT_RESULT_NO_ANSWER
                                  : CLIENT_RESULT_FAILED;
    EXPECT_EQ(nExpected, stCase.fnCall(m_hUser, false));
  }
}

// ---------------------------------------------------------------------------------------------
// The large records round-trip at the offsets of their layout. Each case writes one field of the
// set record (a word or a text) and finds it in the get record at its offset there; untouched
// cases name bytes that the get must leave as the caller had them.

enum eRoundTrip { eLoop, eConnectToInformation, eDisplay, eChannelConfig, eDecoderConfig };

struct tagOffsetCase {
  const char* pszName;
  eRoundTrip eKind;
  uint32_t dwSetOffset;
  uint32_t dwGetOffset;
  uint32_t dwValue;     // a word, when no text is given
  const char* pszText;  // else a text
  bool bUntouched;      // the get leaves the bytes at dwGetOffset as they were
  // The packet holds the field but never sends it, so the decoder cannot give it back: the get
  // reads 0.
  bool bNotSent = false;
};

// Offsets inside the nested records.
constexpr uint32_t kSource = 928;   // one tour source
constexpr uint32_t kPrivate = 472;  // the private-protocol source inside a source
constexpr uint32_t kLogin = 12;     // the login record inside the private-protocol source
constexpr uint32_t kReal = 352;     // the live stream inside the private-protocol source
constexpr uint32_t kHistory = 376;  // the recorded stream inside the private-protocol source
constexpr uint32_t Src(uint32_t i) { return 8 + kSource * i; }

const tagOffsetCase kOffsetCases[] = {
    {"loop enable", eLoop, 0, 0, 1, nullptr, false},
    {"loop pause", eLoop, 4, 4, 45, nullptr, false},
    {"source 0 media enable", eLoop, Src(0), Src(0), 1, nullptr, false},
    {"source 0 media address", eLoop, Src(0) + 4, Src(0) + 4, 0, "192.168.7.20", false},
    {"source 15 media port", eLoop, Src(15) + 260, Src(15) + 260, 554, nullptr, false},
    {"source 7 media user", eLoop, Src(7) + 264, Src(7) + 264, 0, "operator", false},
    {"source 7 media password", eLoop, Src(7) + 296, Src(7) + 296, 0, "pa55-word", false},
    {"source 9 transfer value", eLoop, Src(9) + 328, Src(9) + 328, 3, nullptr, false},
    {"source 9 media channel", eLoop, Src(9) + 332, Src(9) + 332, 0, "live/ch09", false},
    {"source 15 carried bytes", eLoop, Src(15) + 460, Src(15) + 460, 0x0BADF00D, nullptr, false,
     true},
    {"source 4 private enable", eLoop, Src(4) + kPrivate, Src(4) + kPrivate, 1, nullptr, false},
    {"source 4 protocol", eLoop, Src(4) + kPrivate + 4, Src(4) + kPrivate + 4, 2, nullptr, false},
    {"source 4 stream source", eLoop, Src(4) + kPrivate + 8, Src(4) + kPrivate + 8, 5, nullptr,
     false},
    {"source 5 login address", eLoop, Src(5) + kPrivate + kLogin, Src(5) + kPrivate + kLogin, 0,
     "10.1.2.3", false},
    {"source 5 login port", eLoop, Src(5) + kPrivate + kLogin + 256,
     Src(5) + kPrivate + kLogin + 256, 9000, nullptr, false},
    {"source 5 login user", eLoop, Src(5) + kPrivate + kLogin + 260,
     Src(5) + kPrivate + kLogin + 260, 0, "viewer", false},
    {"source 5 login password", eLoop, Src(5) + kPrivate + kLogin + 292,
     Src(5) + kPrivate + kLogin + 292, 0, "s3cret!", false},
    {"source 5 login protocol type", eLoop, Src(5) + kPrivate + kLogin + 336,
     Src(5) + kPrivate + kLogin + 336, 2, nullptr, false, true},
    {"source 6 live channel", eLoop, Src(6) + kPrivate + kReal, Src(6) + kPrivate + kReal, 11,
     nullptr, false},
    {"source 6 live transfer mode", eLoop, Src(6) + kPrivate + kReal + 4,
     Src(6) + kPrivate + kReal + 4, 1, nullptr, false},
    {"source 6 live media type", eLoop, Src(6) + kPrivate + kReal + 8,
     Src(6) + kPrivate + kReal + 8, 5, nullptr, false},
    {"source 6 live carried word", eLoop, Src(6) + kPrivate + kReal + 20,
     Src(6) + kPrivate + kReal + 20, 77, nullptr, false, true},
    {"source 8 history disk group", eLoop, Src(8) + kPrivate + kHistory,
     Src(8) + kPrivate + kHistory, 3, nullptr, false},
    {"source 8 history channel", eLoop, Src(8) + kPrivate + kHistory + 4,
     Src(8) + kPrivate + kHistory + 4, 12, nullptr, false},
    {"source 8 history end switch", eLoop, Src(8) + kPrivate + kHistory + 8,
     Src(8) + kPrivate + kHistory + 8, 1, nullptr, false},
    // Year 2026 and month 12 in one word.
    {"source 8 history begin", eLoop, Src(8) + kPrivate + kHistory + 12,
     Src(8) + kPrivate + kHistory + 12, (12u << 16) | 2026u, nullptr, false},
    {"source 8 history end second", eLoop, Src(8) + kPrivate + kHistory + 32,
     Src(8) + kPrivate + kHistory + 32, (59u << 16) | 30u, nullptr, false},
    {"source 8 history stream type", eLoop, Src(8) + kPrivate + kHistory + 36,
     Src(8) + kPrivate + kHistory + 36, 4, nullptr, false},
    {"source 8 history transport", eLoop, Src(8) + kPrivate + kHistory + 40,
     Src(8) + kPrivate + kHistory + 40, 2, nullptr, false},
    {"source 8 unused private bytes", eLoop, 0, Src(8) + kPrivate + 420, 0, nullptr, true},
    {"source 8 unused source bytes", eLoop, 0, Src(8) + 916, 0, nullptr, true},
    // A stream pull comes back in the channel information, 12 bytes further on.
    {"pull media enable", eConnectToInformation, 0, 12, 1, nullptr, false},
    {"pull media address", eConnectToInformation, 4, 16, 0, "172.16.0.9", false},
    {"pull login user", eConnectToInformation, kPrivate + kLogin + 260,
     12 + kPrivate + kLogin + 260, 0, "source-admin", false},
    {"pull login password", eConnectToInformation, kPrivate + kLogin + 292,
     12 + kPrivate + kLogin + 292, 0, "source-pass", false},
    {"pull history channel", eConnectToInformation, kPrivate + kHistory + 4,
     12 + kPrivate + kHistory + 4, 6, nullptr, false},
    {"pull local enable", eConnectToInformation, 916, 928, 1, nullptr, false},
    {"pull local end switch", eConnectToInformation, 920, 932, 1, nullptr, false},
    {"pull local begin", eConnectToInformation, 924, 936, (3u << 16) | 2025u, nullptr, false},
    {"pull local stream type", eConnectToInformation, 948, 960, 2, nullptr, false},
    {"information unused bytes", eConnectToInformation, 0, 964, 0, nullptr, true},
    {"information unused private bytes", eConnectToInformation, 0, 12 + kPrivate + 420, 0, nullptr,
     true},
    {"display resolution", eDisplay, 0, 0, 3, nullptr, false},
    {"display screen control", eDisplay, 4, 4, 2, nullptr, false},
    {"display window 63", eDisplay, 8 + 4 * 63, 8 + 4 * 63, 17, nullptr, false},
    {"display enlarged window", eDisplay, 264, 264, 5, nullptr, false},
    {"channel scale", eChannelConfig, 0, 0, 1, nullptr, false},
    {"channel brightness", eChannelConfig, 4, 4, 128, nullptr, false},
    {"channel saturation", eChannelConfig, 12, 12, 90, nullptr, false},
    {"channel hue", eChannelConfig, 16, 16, 40, nullptr, false},
    {"channel seventh colour word", eChannelConfig, 28, 28, 33, nullptr, false, true},
    {"decode mode", eDecoderConfig, 4, 4, 2, nullptr, false},
    {"decoding channel count 15", eDecoderConfig, 136 + 4 * 15, 136 + 4 * 15, 9, nullptr, false},
};

class CDecoderOffsetTest : public CDecoderTest,
                           public ::testing::WithParamInterface<tagOffsetCase> {};

// Sets a record whose one field is written (the rest zero), then reads the matching record into
// marked bytes; the bytes read.
template <typename TSet, typename TGet, typename FSet, typename FGet>
std::vector<uint8_t> RoundTrip(const tagOffsetCase& stCase, FSet fnSet, FGet fnGet) {
  auto pSet = Zeroed<TSet>();
  if (!stCase.bUntouched) {
    if (stCase.pszText != nullptr)
      PutText(pSet.get(), stCase.dwSetOffset, stCase.pszText);
    else
      PutWord(pSet.get(), stCase.dwSetOffset, stCase.dwValue);
  }
  EXPECT_EQ(0, fnSet(pSet.get()));
  auto pGet = Marked<TGet>();
  EXPECT_EQ(0, fnGet(pGet.get()));
  const auto* pBytes = reinterpret_cast<const uint8_t*>(pGet.get());
  return std::vector<uint8_t>(pBytes, pBytes + sizeof(TGet));
}

TEST_P(CDecoderOffsetTest, TheFieldComesBackAtItsOffset) {
  const tagOffsetCase& stCase = GetParam();
  const int32_t h = m_hUser;
  std::vector<uint8_t> vecGet;
  switch (stCase.eKind) {
    case eLoop:
      vecGet = RoundTrip<DecoderLoopConfig, DecoderLoopConfig>(
          stCase, [h](auto* p) { return KestoClient_DecoderSetChannelLoopConfig(h, 2, p); },
          [h](auto* p) { return KestoClient_DecoderGetChannelLoopConfig(h, 2, p); });
      break;
    case eConnectToInformation:
      vecGet = RoundTrip<DecoderDynamicConnectPara, DecoderChannelInfo>(
          stCase, [h](auto* p) { return KestoClient_DecoderDynamicConnect(h, 3, p); },
          [h](auto* p) { return KestoClient_DecoderGetChannelInformation(h, 3, p); });
      break;
    case eDisplay:
      vecGet = RoundTrip<DecoderDisplayConfigPara, DecoderDisplayConfigPara>(
          stCase, [h](auto* p) { return KestoClient_DecoderSetDisplayConfig(h, 1, p); },
          [h](auto* p) { return KestoClient_DecoderGetDisplayConfig(h, 1, p); });
      break;
    case eChannelConfig:
      vecGet = RoundTrip<DecoderChannelConfigPara, DecoderChannelConfigPara>(
          stCase, [h](auto* p) { return KestoClient_DecoderSetChannelConfig(h, 4, p); },
          [h](auto* p) { return KestoClient_DecoderGetChannelConfig(h, 4, p); });
      break;
    case eDecoderConfig:
      vecGet = RoundTrip<DecoderConfigPara, DecoderConfigPara>(
          stCase, [h](auto* p) { return KestoClient_DecoderSetConfig(h, p); },
          [h](auto* p) { return KestoClient_DecoderGetConfig(h, p); });
      break;
  }
  ASSERT_GE(vecGet.size(), stCase.dwGetOffset + 4u);
  if (stCase.bUntouched) {
    EXPECT_EQ(0xA5A5A5A5u, WordAt(vecGet.data(), stCase.dwGetOffset));
  } else if (stCase.bNotSent) {
    EXPECT_EQ(0u, WordAt(vecGet.data(), stCase.dwGetOffset));
  } else if (stCase.pszText != nullptr) {
    EXPECT_STREQ(stCase.pszText, TextAt(vecGet.data(), stCase.dwGetOffset));
  } else {
    EXPECT_EQ(stCase.dwValue, WordAt(vecGet.data(), stCase.dwGetOffset));
  }
}

INSTANTIATE_TEST_SUITE_P(Records, CDecoderOffsetTest, ::testing::ValuesIn(kOffsetCases),
                         [](const ::testing::TestParamInfo<tagOffsetCase>& info) {
                           std::string strName = info.param.pszName;
                           for (char& c : strName)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return strName;
                         });

// What the packets hold without sending travels whole between a record and its packet.
TEST(CDecoderRecordCopyTest, HeldBytesAreCopiedWholeBetweenRecordAndPacket) {
  auto pSource = Zeroed<DecoderSourceConfig>();
  for (uint8_t i = 0; i < 12; ++i) pSource->m_stMediaServer.m_abyCarried[i] = 0xC0 + i;
  pSource->m_stPrivateServer.m_stUserLogin.ProtocolType = 2;
  std::memset(pSource->m_stPrivateServer.m_stUserLogin.Reserved, 0x3C, 12);
  pSource->m_stPrivateServer.m_stRealStream.m_adwCarried[2] = 0xFEEDu;
  NWRemoteCommand::CPacketDecoderChannelSourceConfig cPacket;
  NWRemoteCommand::CDecoderRecordCopy::FromRecord(*pSource, cPacket);
  auto pBack = Marked<DecoderSourceConfig>();
  NWRemoteCommand::CDecoderRecordCopy::ToRecord(cPacket, *pBack);
  EXPECT_EQ(0, std::memcmp(pSource->m_stMediaServer.m_abyCarried,
                           pBack->m_stMediaServer.m_abyCarried, 12));
  EXPECT_EQ(2u, pBack->m_stPrivateServer.m_stUserLogin.ProtocolType);
  EXPECT_EQ(0x3C, pBack->m_stPrivateServer.m_stUserLogin.Reserved[11]);
  EXPECT_EQ(0xFEEDu, pBack->m_stPrivateServer.m_stRealStream.m_adwCarried[2]);
  // The record's unused bytes are neither read nor written.
  EXPECT_EQ(kUntouched, pBack->m_abyUnused[0]);
  EXPECT_EQ(kUntouched, pBack->m_stPrivateServer.m_abyUnused[23]);
}

// ---------------------------------------------------------------------------------------------
// Texts, lists and replies that lack parts.

TEST_F(CDecoderTest, ATextThatFillsItsWholeFieldIsSentCutBeforeItsLastByte) {
  auto pSet = Zeroed<DecoderLoopConfig>();
  std::memset(pSet->m_astSource[0].m_stMediaServer.m_szUserName, 'u', 32);
  ASSERT_EQ(0, KestoClient_DecoderSetChannelLoopConfig(m_hUser, 1, pSet.get()));
  auto pGet = Marked<DecoderLoopConfig>();
  ASSERT_EQ(0, KestoClient_DecoderGetChannelLoopConfig(m_hUser, 1, pGet.get()));
  EXPECT_EQ(std::string(31, 'u'), pGet->m_astSource[0].m_stMediaServer.m_szUserName);
}

TEST_F(CDecoderTest, ALoopReplyWithFewerSourcesStillWritesAllSixteen) {
  Answer(209, 210,
         "<GetDecoderChannelLoopConfigReply CmdReply=\"0\" Enable=\"1\" PoolTime=\"30\"><Source>"
         "<Source_0><MediaServerInformation Enable=\"1\" ServerPort=\"8554\" ServerIP=\"10.0.0.5\" "
         "/></Source_0></Source></GetDecoderChannelLoopConfigReply>");
  auto pGet = Marked<DecoderLoopConfig>();
  ASSERT_EQ(0, KestoClient_DecoderGetChannelLoopConfig(m_hUser, 1, pGet.get()));
  EXPECT_EQ(1u, pGet->m_dwEnable);
  EXPECT_EQ(30u, pGet->m_dwPoolTime);
  EXPECT_EQ(8554u, pGet->m_astSource[0].m_stMediaServer.m_dwServerPort);
  EXPECT_STREQ("10.0.0.5", pGet->m_astSource[0].m_stMediaServer.m_szServerIP);
  for (int i = 1; i < 16; ++i) {
    SCOPED_TRACE(i);
    const DecoderSourceConfig& stSource = pGet->m_astSource[i];
    EXPECT_EQ(0u, stSource.m_stMediaServer.m_dwEnable);
    EXPECT_EQ(0u, stSource.m_stMediaServer.m_dwServerPort);
    EXPECT_STREQ("", stSource.m_stMediaServer.m_szServerIP);
    EXPECT_STREQ("", stSource.m_stPrivateServer.m_stUserLogin.UPass);
    EXPECT_EQ(0u, stSource.m_stPrivateServer.m_stHistoryStream.m_dwTransportType);
  }
}

TEST_F(CDecoderTest, StatusAndPlayListsWriteAllSixtyFourEntries) {
  // The device has 4 channels, so it counts 4; every entry is written all the same.
  auto pStatus = Marked<DecoderStatusList>();
  ASSERT_EQ(0, KestoClient_DecoderChannelGetStatus(m_hUser, pStatus.get()));
  EXPECT_EQ(4u, pStatus->m_dwChannelNumber);
  for (uint32_t i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(1000 + i, pStatus->m_astEntry[i].m_dwStreamBitrate);
    EXPECT_EQ(576u, pStatus->m_astEntry[i].m_dwVideoHeight);
    for (uint8_t byZero : pStatus->m_astEntry[i].m_abyZero) EXPECT_EQ(0, byZero);
  }

  DecoderPlayControlPara stControl{7, {1, 2, 3, 4, 5, 6}};
  ASSERT_EQ(0, KestoClient_DecoderChannelSetPlayStatus(m_hUser, 63, &stControl));
  auto pPlay = Marked<DecoderPlayStatusList>();
  ASSERT_EQ(0, KestoClient_DecoderChannelGetPlayStatus(m_hUser, pPlay.get()));
  EXPECT_EQ(4u, pPlay->m_dwChannelNumber);
  for (uint32_t i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i % 3, pPlay->m_astEntry[i].m_dwStreamSourceTypeValue);
    EXPECT_EQ(i == 63 ? 7u : 0u, pPlay->m_astEntry[i].m_dwPlayControlStatus);
    EXPECT_EQ(i == 63 ? 6u : 0u, pPlay->m_astEntry[i].m_adwPara[5]);
    EXPECT_EQ(0u, pPlay->m_astEntry[i].m_stCurrentTime.m_wYear);
  }
}

TEST_F(CDecoderTest, TheLoopSwitchesRoundTripPerChannelAndInTheList) {
  ASSERT_EQ(0, KestoClient_DecoderChannelSetLoopEnable(m_hUser, 2, 1));
  ASSERT_EQ(0, KestoClient_DecoderChannelSetLoopEnable(m_hUser, 63, 5));
  uint32_t dwStatus = 0;
  ASSERT_EQ(0, KestoClient_DecoderChannelGetLoopEnable(m_hUser, 63, &dwStatus));
  EXPECT_EQ(5u, dwStatus);
  auto pList = Marked<DecoderLoopStatusList>();
  ASSERT_EQ(0, KestoClient_DecoderGetLoopEnable(m_hUser, pList.get()));
  EXPECT_EQ(4u, pList->m_dwChannelNumber);
  for (uint32_t i = 0; i < 64; ++i)
    EXPECT_EQ(i == 2 ? 1u : i == 63 ? 5u : 0u, pList->m_adwChannel[i]) << i;
}

TEST_F(CDecoderTest, TheVideoStandardRoundTrips) {
  uint32_t dwStandard = 2;
  ASSERT_EQ(0, KestoClient_DecoderSetVideoStandard(m_hUser, 3, &dwStandard));
  dwStandard = 0;
  ASSERT_EQ(0, KestoClient_DecoderGetVideoStandard(m_hUser, 3, &dwStandard));
  EXPECT_EQ(2u, dwStandard);
  ASSERT_EQ(0, KestoClient_DecoderGetVideoStandard(m_hUser, 1, &dwStandard));
  EXPECT_EQ(0u, dwStandard);
}

TEST_F(CDecoderTest, SetConfigSendsOnlyModeAndCountsAndGetConfigWritesEveryField) {
  auto pSet = Marked<DecoderConfigPara>(0xEE);
  pSet->m_dwDecodeMode = 3;
  for (uint32_t i = 0; i < 16; ++i) pSet->m_adwDecChNum[i] = 20 + i;
  ASSERT_EQ(0, KestoClient_DecoderSetConfig(m_hUser, pSet.get()));
  auto pGet = Marked<DecoderConfigPara>();
  ASSERT_EQ(0, KestoClient_DecoderGetConfig(m_hUser, pGet.get()));
  // The capacity and the per-mode counts are the decoder's own, not what the set record held.
  EXPECT_EQ(16u, pGet->m_dwDecodeCapacity);
  EXPECT_EQ(3u, pGet->m_dwDecodeMode);
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(100 + i, pGet->m_adwChannelNum[i]) << i;
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(20 + i, pGet->m_adwDecChNum[i]) << i;
}

TEST_F(CDecoderTest, ADisplayConfigThatWasNeverSetHasNoEnlargedWindow) {
  auto pGet = Marked<DecoderDisplayConfigPara>();
  ASSERT_EQ(0, KestoClient_DecoderGetDisplayConfig(m_hUser, 9, pGet.get()));
  EXPECT_EQ(0xFFFFFFFFu, pGet->m_dwEnlargeWindow);
  EXPECT_EQ(0u, pGet->m_adwChannel[0]);
}

TEST_F(CDecoderTest, ADynamicConnectSendsTaskTypeZeroWhateverTheFreeBytesHold) {
  // The decoder refuses pulls whose task type is not 0; the free bytes of the record are where a
  // task type would sit in the recorded-stream block.
  auto pPara = Zeroed<DecoderDynamicConnectPara>();
  std::memset(pPara->m_stPrivateServer.m_abyUnused, 0xFF,
              sizeof pPara->m_stPrivateServer.m_abyUnused);
  std::strcpy(pPara->m_stPrivateServer.m_stUserLogin.UName, "relay");
  std::strcpy(pPara->m_stPrivateServer.m_stUserLogin.UPass, "relay-pass");
  CLogCapture cLog;
  ASSERT_EQ(0, KestoClient_DecoderDynamicConnect(m_hUser, 5, pPara.get()));
  auto pInfo = Marked<DecoderChannelInfo>();
  ASSERT_EQ(0, KestoClient_DecoderGetChannelInformation(m_hUser, 5, pInfo.get()));
  EXPECT_EQ(1u, pInfo->m_dwDecoderState);
  EXPECT_STREQ("relay", pInfo->m_stPrivateServer.m_stUserLogin.UName);
  EXPECT_STREQ("relay-pass", pInfo->m_stPrivateServer.m_stUserLogin.UPass);
  EXPECT_EQ(1u, pInfo->m_dwTransferMode);
  EXPECT_EQ(5u, pInfo->m_dwResolutionValue);
  EXPECT_EQ(1u, pInfo->m_dwOsdEnable);
  EXPECT_STREQ("Decoder channel 5", pInfo->m_szOsdText);
  EXPECT_EQ(0u, cLog.Count({"relay-pass"}));
}

// ---------------------------------------------------------------------------------------------
// Verdicts.

struct tagDisconnectCase {
  const char* pszName;
  std::function<void(CDecoderTest&, DeviceSim::CVirtualDevice&)> fnPrepare;
  int32_t nExpected;
  const char* pszLine;  // a line the refusal writes, or null
};

TEST_F(CDecoderTest, ADynamicDisconnectMapsTheDecodersVerdicts) {
  const tagDisconnectCase kCases[] = {
      {"pulling channel",
       [](CDecoderTest& test, DeviceSim::CVirtualDevice&) {
         DecoderDynamicConnectPara stPara{};
         ASSERT_EQ(0, KestoClient_DecoderDynamicConnect(test.User(), 1, &stPara));
       },
       CLIENT_RESULT_SUCCESS, nullptr},
      {"nothing to stop (38)", [](CDecoderTest&, DeviceSim::CVirtualDevice&) {},
       CLIENT_RESULT_DECODER_DISCONNECT, "KestoClient_DecoderDynamicDisconnect dwCmdReply 38\n"},
      {"refused (1)",
       [](CDecoderTest& test, DeviceSim::CVirtualDevice&) {
         test.Answer(203, 204, "<DecoderDynamicDisconnectReply CmdReply=\"1\" />");
       },
       CLIENT_RESULT_DEVICE_REFUSED, "KestoClient_DecoderDynamicDisconnect dwCmdReply 1\n"},
      {"no verdict",
       [](CDecoderTest& test, DeviceSim::CVirtualDevice&) {
         test.Answer(203, 204, "<DecoderDynamicDisconnectReply />");
       },
       CLIENT_RESULT_DEVICE_REFUSED, nullptr},
      {"no answer",
       [](CDecoderTest&, DeviceSim::CVirtualDevice& device) {
         ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 200));
         device.Faults().SetReplyFault(203, DeviceSim::eFaultDrop);
       },
       CLIENT_RESULT_NO_ANSWER, nullptr},
      {"connection gone",
       [](CDecoderTest& test, DeviceSim::CVirtualDevice& device) {
         // The client logs in again as soon as it sees the link drop; on a slow machine that
         // login could land before the call, so the device refuses it.
         device.Faults().RefuseLogin(22);
         ASSERT_EQ(1u, device.CloseSession(test.Session()));
         ASSERT_TRUE(SessionTestKit::WaitFor([&] { return device.LoggedInSessions().empty(); }));
       },
       CLIENT_RESULT_NO_ANSWER, nullptr},
  };
  for (const tagDisconnectCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    stCase.fnPrepare(*this, *m_pDevice);
    CLogCapture cLog;
    EXPECT_EQ(stCase.nExpected, KestoClient_DecoderDynamicDisconnect(m_hUser, 1, 0));
    if (stCase.pszLine != nullptr) {
      EXPECT_EQ(1u, cLog.Count({stCase.pszLine}));
    }
    m_pDevice->Faults().Reset();
  }
}

struct tagRefusalCase {
  const char* pszName;
  uint32_t dwRequestID;
  uint32_t dwReplyID;
  const char* pszReply;
  // Calls the get export into a marked record; the record's bytes come back for the check.
  std::function<int32_t(int32_t hUser, std::vector<uint8_t>& vecRecord)> fnGet;
};

template <typename TRecord, typename TCall>
std::function<int32_t(int32_t, std::vector<uint8_t>&)> GetInto(TCall fnCall) {
  return [fnCall](int32_t hUser, std::vector<uint8_t>& vecRecord) {
    auto pRecord = Marked<TRecord>();
    int32_t nResult = fnCall(hUser, pRecord.get());
    const auto* pBytes = reinterpret_cast<const uint8_t*>(pRecord.get());
    vecRecord.assign(pBytes, pBytes + sizeof(TRecord));
    return nResult;
  };
}

TEST_F(CDecoderTest, ARefusedGetAnswersOneAndLeavesTheRecordUntouched) {
  const tagRefusalCase kCases[] = {
      {"config without verdict", 221, 222,
       "<GetDecoderConfigReply DecodeMode=\"1\" DecodeCapacity=\"8\" />",
       GetInto<DecoderConfigPara>(
           [](int32_t h, DecoderConfigPara* p) { return KestoClient_DecoderGetConfig(h, p); })},
      {"config refused", 221, 222, "<GetDecoderConfigReply CmdReply=\"4\" DecodeCapacity=\"8\" />",
       GetInto<DecoderConfigPara>(
           [](int32_t h, DecoderConfigPara* p) { return KestoClient_DecoderGetConfig(h, p); })},
      {"display refused under its own name", 227, 228,
       "<GetDecoderDisplayConfigReply dwCmdReply=\"3\" />",
       GetInto<DecoderDisplayConfigPara>([](int32_t h, DecoderDisplayConfigPara* p) {
         return KestoClient_DecoderGetDisplayConfig(h, 1, p);
       })},
      {"display verdict under the common name only", 227, 228,
       "<GetDecoderDisplayConfigReply CmdReply=\"0\" />",
       GetInto<DecoderDisplayConfigPara>([](int32_t h, DecoderDisplayConfigPara* p) {
         return KestoClient_DecoderGetDisplayConfig(h, 1, p);
       })},
      {"loop refused", 209, 210, "<GetDecoderChannelLoopConfigReply CmdReply=\"2\" Enable=\"1\" />",
       GetInto<DecoderLoopConfig>([](int32_t h, DecoderLoopConfig* p) {
         return KestoClient_DecoderGetChannelLoopConfig(h, 1, p);
       })},
      {"status refused", 237, 238, "<GetDecoderStatusReply CmdReply=\"9\" />",
       GetInto<DecoderStatusList>([](int32_t h, DecoderStatusList* p) {
         return KestoClient_DecoderChannelGetStatus(h, p);
       })},
      {"information refused", 223, 224, "<GetDecoderChannelInformationReply CmdReply=\"1\" />",
       GetInto<DecoderChannelInfo>([](int32_t h, DecoderChannelInfo* p) {
         return KestoClient_DecoderGetChannelInformation(h, 1, p);
       })},
      {"video standard refused", 235, 236, "<GetDecoderVideoStandardReply CmdReply=\"1\" />",
       GetInto<uint32_t>(
           [](int32_t h, uint32_t* p) { return KestoClient_DecoderGetVideoStandard(h, 1, p); })},
      {"on-screen time refused", 283, 284, "<DevicePlaybackGetOSDReply Result=\"2\" />",
       GetInto<DecoderOsdTime>([](int32_t h, DecoderOsdTime* p) {
         return KestoClient_DecoderChannelGetOSDTime(h, 1, p, 0);
       })},
  };
  for (const tagRefusalCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    Answer(stCase.dwRequestID, stCase.dwReplyID, stCase.pszReply);
    std::vector<uint8_t> vecRecord;
    EXPECT_EQ(CLIENT_RESULT_FAILED, stCase.fnGet(m_hUser, vecRecord));
    for (uint8_t byValue : vecRecord) ASSERT_EQ(kUntouched, byValue);
    m_pDevice->Faults().Reset();
  }
}

TEST_F(CDecoderTest, ARefusedSetAnswersOne) {
  Answer(211, 212, "<SetDecoderChannelLoopConfigReply CmdReply=\"6\" />");
  auto pLoop = Zeroed<DecoderLoopConfig>();
  EXPECT_EQ(CLIENT_RESULT_FAILED, KestoClient_DecoderSetChannelLoopConfig(m_hUser, 1, pLoop.get()));
  Answer(247, 248, "<DecoderChannelLogoSwitchReply />");
  EXPECT_EQ(CLIENT_RESULT_FAILED, KestoClient_DecoderChannelLogoSwitch(m_hUser, 1, 1));
}

TEST_F(CDecoderTest, TheOnScreenTimeIsThePositionOfThePlayingRecording) {
  auto pPara = Zeroed<DecoderDynamicConnectPara>();
  pPara->m_stLocalHistory.m_dwEnable = 1;
  pPara->m_stLocalHistory.m_stBeginTime = {2024, 2, 29, 23, 59, 58};
  ASSERT_EQ(0, KestoClient_DecoderDynamicConnect(m_hUser, 2, pPara.get()));
  DecoderOsdTime stTime{};
  ASSERT_EQ(0, KestoClient_DecoderChannelGetOSDTime(m_hUser, 2, &stTime, 7));
  EXPECT_EQ(2024, stTime.m_wYear);
  EXPECT_EQ(2, stTime.m_wMonth);
  EXPECT_EQ(29, stTime.m_wDay);
  EXPECT_EQ(23, stTime.m_wHour);
  EXPECT_EQ(59, stTime.m_wMinute);
  EXPECT_EQ(58, stTime.m_wSecond);
}

}  // namespace
