// The client library stand-in through its exports against the device simulator on 127.0.0.1: live
// channels (login, stream format, whole and fragmented video, audio, link state, PTZ), replay
// channels (search, file request and playback control), the direct map and the relay that is not
// there, status updates, the LAN search and the exported symbols. Keep-alives of a quiet link and
// its loss go by the client's clock: VexoCClientClockTest.cpp.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "KestoExportedSymbols.h"
#include "KestoTestEnvironment.h"
#include "P2PSim.h"
#include "VexoCClient.h"
#include "VexoDeviceDirectory.h"
#include "VexoPlayCommands.h"
#include "VexoTLVTypes.h"
#include "VexoCClientTestKit.h"
#include "VexoTestKit.h"
#include "VexoWire.h"

namespace {

using VexoTest::WaitFor;

using namespace VexoCTest;

// StartDevice builds the simulator from m_settings, so settings come before it and State() can
// only be reached after it. Sent frames are kept from before the channel starts, so index i in
// SentFrames() and in m_vecVideo means the same frame.
TEST_F(ClientFixture, LiveChannelLogsInAndDeliversFormatVideoAndAudio) {
  m_settings.byChannels = 4;
  StartDevice();
  Device().State().bKeepSentFrames = true;
  ASSERT_EQ(StartChannel(VEXOC_MODE_LIVE, 2), 0);
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_nStarted; }), 1);
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates; }), std::vector<int32_t>{1});
  // This is read without waiting: start returns only once the device has answered the login, as
  // the refused login in StartFailures shows.
  const auto vecLogins = Received(VexoTLV::TLV_T_LOGIN_REQ);
  ASSERT_EQ(vecLogins.size(), 1u);
  // The checks read the login value by offset: the user name as a zero-terminated string from byte
  // 1, the channel mask as 32 bits at byte 60, and the login kind at byte 64. Channel 2 gives the
  // mask 1 << 2 = 4.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecLogins[0].vecValue.data() + 1)), "admin");
  EXPECT_EQ(VexoWire::GetU32(vecLogins[0].vecValue.data() + 60), 4u) << "channel 2 is mask bit 2";
  EXPECT_EQ(vecLogins[0].vecValue[64], 0) << "preview login";
  // The callbacks arrive on their own time, so the test waits for both kinds. The audio part of
  // the condition matters as much as the five frames, because m_vecAudio[0] is read below without
  // another check.
  ASSERT_TRUE(WaitFor([&] {
    return m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo.size() >= 5 && !r.m_vecAudio.empty(); });
  }));
  const auto vecInfo = m_recorder.Read([](const CRecorder& r) { return r.m_vecStreamInfo; });
  ASSERT_EQ(vecInfo.size(), 40u);
  EXPECT_EQ(VexoWire::GetU32(vecInfo.data() + 4), P2PSim::kVideoCodecTagH264);
  // The recorder already holds five frames here, so the device has sent at least five. Later
  // frames may still be arriving, which is why only the first five are compared.
  const auto vecSent = Device().State().SentFrames();
  const auto vecVideo = m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo; });
  const auto vecVideoInfo = m_recorder.Read([](const CRecorder& r) { return r.m_vecVideoInfo; });
  ASSERT_GE(vecSent.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(vecVideo[i], vecSent[i]) << "frame " << i;
    // Each entry of m_vecVideoInfo is value, time and key flag, so column 0 is the frame index and
    // column 2 says whether it is a key frame.
    EXPECT_EQ(vecVideoInfo[i][0], i) << "the frame index is the value";
  }
  EXPECT_EQ(vecVideoInfo[0][2], 1u) << "the first frame is a key frame";
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecAudio[0].size(); }), 320u);
}

// With 700-byte fragments, a larger frame reaches the client in pieces, yet the listener must be
// called once with the whole frame. If pieces were passed on singly, vecVideo[0] would be shorter
// than vecSent[0] and the later indexes would slip.
TEST_F(ClientFixture, FragmentedFramesArriveWhole) {
  m_settings.eFraming = P2PSim::eVideoFraming::Fragmented;
  m_settings.dwFragmentBytes = 700;
  StartDevice();
  Device().State().bKeepSentFrames = true;
  ASSERT_EQ(StartChannel(VEXOC_MODE_LIVE), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo.size() >= 3; }); }));
  const auto vecSent = Device().State().SentFrames();
  const auto vecVideo = m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo; });
  // Without this check the test could pass with frames that fit in one fragment and so never
  // needed joining.
  ASSERT_GT(vecSent[0].size(), 700u) << "the key frame needs several fragments";
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(vecVideo[i], vecSent[i]) << "frame " << i;
}

// Each case differs from a start that would succeed in exactly one field, so a failure can be put
// down to that field.
struct StartFailure {
  const char* pszName;
  int iLoginResult;       // the device's answer (1 accepts)
  const char* pszPassword;
  bool bInMap;            // the device is in the direct map
  bool bRunning;          // the device listens
};

class StartFailures : public ClientFixture, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailures, StartFailsWithoutLinkEvents) {
  const StartFailure& c = GetParam();
  // This has to come before StartDevice, which hands the settings to the simulator.
  if (!c.bInMap) m_settings.strDeviceId.clear();
  StartDevice();
  Device().Faults().iLoginResult = c.iLoginResult;
  if (!c.bRunning) {
    // The port is read while the device still runs. The map entry is added after the stop, so the
    // start finds an address and fails at connecting instead of at the lookup, which is the
    // NotInTheMap case.
    const uint16_t wPort = Device().Port();
    Device().Stop();
    ASSERT_TRUE(VexoDeviceDirectory::Add(kDeviceId, "127.0.0.1", wPort));
  }
  // StartChannel itself expects create and setMetaData to return 0, so the negative result has to
  // come from the start. Any negative value will do.
  EXPECT_LT(StartChannel(VEXOC_MODE_LIVE, 0, c.pszPassword), 0);
  EXPECT_TRUE(m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates.empty() && r.m_nStarted == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailures,
    ::testing::Values(StartFailure{"RefusedLogin", VEXO_RET_MAX_USER_ERROR, "admin", true, true},
                      StartFailure{"WrongPassword", 1, "nimda", true, true},
                      StartFailure{"NotListening", 1, "admin", true, false},
                      StartFailure{"NotInTheMap", 1, "admin", false, true}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(ClientFixture, AnIdentifierOutsideTheMapNeedsTheRelayStatusZeroAndOneLine) {
  // MakeClient created the client with a null context, while the status callback casts its context
  // to a CRecorder. This call supplies the recorder before a status can be reported.
  vexo_cclient_setStatusChangedListener(m_hClient, &m_recorder);
  // The channel is set up by hand because StartChannel always uses kDeviceId, which is in the map.
  const VexoCChannelListenerTable table = CRecorder::ChannelTable();
  ASSERT_EQ(vexo_cclient_vexochannel_create(&m_hChannel, m_hClient, &table, &m_recorder), 0);
  ASSERT_EQ(vexo_cclient_vexochannel_setMetaData(m_hChannel, "NOT-MAPPED", "admin", "secret", 0, 0, 2), 0);
  // Only the start is captured, so the line count below covers what the start prints and nothing
  // from the setup. The output is taken before the first check, so that failure messages do not
  // end up in it.
  testing::internal::CaptureStdout();
  const int32_t nResult = vexo_cclient_vexochannel_start(m_hChannel);
  const std::string strOutput = testing::internal::GetCapturedStdout();
  EXPECT_LT(nResult, 0);
  // No wait is needed: the status has to be reported before the start returns.
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecStatuses; }),
            (std::vector<std::pair<std::string, int32_t>>{{"NOT-MAPPED", 0}}));
  EXPECT_EQ(std::count(strOutput.begin(), strOutput.end(), '\n'), 1) << strOutput;
  EXPECT_NE(strOutput.find("NOT-MAPPED"), std::string::npos);
  EXPECT_NE(strOutput.find("relay"), std::string::npos);
  // The password given to setMetaData must not appear in the log line.
  EXPECT_EQ(strOutput.find("secret"), std::string::npos);
}

// The limit is tried from both sides: sixteen characters are refused and fifteen are accepted. The
// accepted call uses the same channel, so a refused one must leave it usable. A user name of 32
// characters is refused as well.
TEST_F(ClientFixture, PasswordsLongerThanTheLoginFieldAreRefusedNotCut) {
  const VexoCChannelListenerTable table = CRecorder::ChannelTable();
  ASSERT_EQ(vexo_cclient_vexochannel_create(&m_hChannel, m_hClient, &table, &m_recorder), 0);
  EXPECT_EQ(vexo_cclient_vexochannel_setMetaData(m_hChannel, kDeviceId, "admin",
                                                 "0123456789abcdef", 0, 0, 2), -1);
  EXPECT_EQ(vexo_cclient_vexochannel_setMetaData(m_hChannel, kDeviceId, "admin",
                                                 "0123456789abcde", 0, 0, 2), 0);
  EXPECT_EQ(vexo_cclient_vexochannel_setMetaData(m_hChannel, kDeviceId, std::string(32, 'u').c_str(),
                                                 "x", 0, 0, 2), -1);
}

struct LinkBreak {
  const char* pszName;
  std::vector<uint8_t> vecRaw;  // bytes the device sends; empty: it closes the link
};

class LinkBreaks : public ClientFixture, public ::testing::WithParamInterface<LinkBreak> {};

TEST_P(LinkBreaks, ReportLinkDownOnceAndSendsFailAfterwards) {
  StartDevice();
  ASSERT_EQ(StartChannel(VEXOC_MODE_LIVE), 0);
  // A first frame shows that the stream is running, so the break hits a working link and not one
  // that is still starting.
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return !r.m_vecVideo.empty(); }); }));
  if (GetParam().vecRaw.empty()) {
    Device().CloseConnections();
  } else {
    Device().SendRaw(-1, GetParam().vecRaw);
  }
  // The link states are 1 from the start and 0 from the break, so two entries mean that the loss
  // was reported.
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates.size() == 2; }); }));
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates; }), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(vexo_cclient_vexochannel_sendPTZCmd(m_hChannel, 9, 4), -1);
  // A stop after the break reports nothing more.
  EXPECT_EQ(vexo_cclient_vexochannel_stop(m_hChannel), 0);
  // The count must still be 2: stopping a channel whose link is already gone must not add a second
  // 0.
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates.size(); }), 2u);
}

// Builds a bare 8-byte header: the length in the first four bytes, high byte first, and zeros
// after it. 512001 becomes 00 07 D0 01 00 00 00 00. No payload follows, so the client has to
// reject the length from the header alone.
std::vector<uint8_t> PacketHeader(uint32_t dwLength) {
  std::vector<uint8_t> vecBytes(8, 0);
  VexoWire::PutU32BigEndian(vecBytes.data(), dwLength);
  return vecBytes;
}

// The empty byte list of DeviceCloses selects the CloseConnections branch; the other two cases
// send a header whose length is too large or too small.
INSTANTIATE_TEST_SUITE_P(Cases, LinkBreaks,
                         ::testing::Values(LinkBreak{"DeviceCloses", {}},
                                           LinkBreak{"LengthPastThePacketLimit", PacketHeader(512001)},
                                           LinkBreak{"LengthBelowAHeader", PacketHeader(3)}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(ClientFixture, StopEndsTheStreamWithoutEvents) {
  StartDevice();
  ASSERT_EQ(StartChannel(VEXOC_MODE_LIVE), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return !r.m_vecVideo.empty(); }); }));
  ASSERT_EQ(vexo_cclient_vexochannel_stop(m_hChannel), 0);
  // The frame count is taken only after the device has lost its connection, so frames that were
  // under way during the stop are not mistaken for late ones.
  ASSERT_TRUE(WaitFor([&] { return Device().ConnectionCount() == 0; }));
  const std::size_t nFrames = m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo.size(); });
  // That nothing more arrives has no event to wait for, so a fixed pause gives a stray frame time
  // to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo.size(); }), nFrames);
  // A stop asked for by the caller is not reported as a lost link, unlike the breaks in
  // LinkBreaks.
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecLinkStates; }), std::vector<int32_t>{1});
  // It starts again on a new link.
  ASSERT_EQ(vexo_cclient_vexochannel_start(m_hChannel), 0);
  // The device counts logins over both links, one for each start.
  EXPECT_EQ(Received(VexoTLV::TLV_T_LOGIN_REQ).size(), 2u);
}

TEST_F(ClientFixture, PanTiltCommandsGoOutAsTheyAreAtTheirSpeed) {
  StartDevice();
  ASSERT_EQ(StartChannel(VEXOC_MODE_LIVE, 1), 0);
  const std::vector<int32_t> vecCommands = {9, 10, 11, 12, 0};
  for (int32_t nCommand : vecCommands) EXPECT_EQ(vexo_cclient_vexochannel_sendPTZCmd(m_hChannel, nCommand, 4), 0);
  // A send returning 0 does not mean that the device has the record yet, so the test waits for all
  // of them. They are then compared by index, which also checks that they kept their order.
  ASSERT_TRUE(WaitFor([&] { return Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ).size() == vecCommands.size(); }));
  const auto vecReceived = Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ);
  for (std::size_t i = 0; i < vecCommands.size(); ++i) {
    const auto& vecValue = vecReceived[i].vecValue;
    // The size is asserted first because the lines below read at fixed offsets. The channel at
    // byte 4 counts from 1, so client channel 1 becomes 2. The 16 at byte 6 equals the bytes from
    // offset 8 to the end, 24 - 8.
    ASSERT_EQ(vecValue.size(), 24u);
    EXPECT_EQ(vecValue[4], 2) << "device channel 2 for channel 1";
    EXPECT_EQ(vecValue[5], vecCommands[i]);
    EXPECT_EQ(VexoWire::GetU16(vecValue.data() + 6), 16u);
    EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 8), 4u) << "speed";
  }
}

TEST_F(ClientFixture, ReplaySearchesPlaysAndControlsTheRecording) {
  m_settings.dwPlaybackFrames = 0;
  StartDevice();
  // The recordings run across midnight, from 23:50 on 1 March to 00:10 on 2 March, so the start
  // and end dates in the answer differ and cannot be swapped unnoticed.
  const VexoRecordTime stStart{0, 2024, 3, 1, 23, 50, 0};
  const VexoRecordTime stEnd{0, 2024, 3, 2, 0, 10, 0};
  // Both recordings cover the same time and differ in their channel, 4 and 2, so only the channel
  // mask can keep the second one out of the search result.
  Device().State().SetRecordings({P2PSim::CP2PSimState::MakeRecording("/rec/a.h264", 4, 5000, 8, stStart, stEnd),
                                  P2PSim::CP2PSimState::MakeRecording("/rec/b.h264", 2, 5000, 8, stStart, stEnd)});
  ASSERT_EQ(StartChannel(VEXOC_MODE_REPLAY, 3), 0);
  EXPECT_EQ(Received(VexoTLV::TLV_T_LOGIN_REQ)[0].vecValue[64], 2) << "record login";
  // The mask for channel 3 is 1 << 3 = 8, which is device channel 4 counted from 1. The searched
  // hour ends at 23:59:59, before the recording does, so a recording that only overlaps the range
  // must be found too.
  ASSERT_EQ(vexo_cclient_vexochannel_searchRemoteFile(m_hChannel, 8, 0, 255, 2024, 3, 1, 23, 0, 0,
                                                      2024, 3, 1, 23, 59, 59), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecFound.size() == 1; }); }));
  const auto vecSearch = Received(VexoTLV::TLV_T_SEARCH_FILE_REQ)[0].vecValue;
  EXPECT_EQ(VexoWire::GetU32(vecSearch.data() + 4), 8u) << "channel mask";
  EXPECT_EQ(VexoWire::GetU32(vecSearch.data() + 64), 255u) << "record types";
  const tagFound found = m_recorder.Read([](const CRecorder& r) { return r.m_vecFound[0]; });
  EXPECT_EQ(found.strName, "/rec/a.h264");
  // Dates and times are not adjacent in the arguments: the start date 2024, 3, 1 is followed by
  // the 4 given to MakeRecording and then 23, 50, 0. The end date 2024, 3, 2 is followed by 5000
  // and then 0, 10, 0.
  EXPECT_EQ(found.vecValues, (std::vector<int32_t>{8, 2024, 3, 1, 4, 23, 50, 0, 2024, 3, 2, 5000, 0, 10, 0, 1}));

  ASSERT_EQ(vexo_cclient_vexochannel_remoteFileCtrlRequest(m_hChannel, VEXOC_FILE_PLAY, 0, 0, 1), -1)
      << "no file was requested";
  ASSERT_EQ(vexo_cclient_vexochannel_remoteFileRequest(m_hChannel, "/rec/a.h264"), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecReplies.size() == 1; }); }));
  // A reply holds the result in vecValues[0] and the request's token in vecValues[1]. The play has
  // to pass that token back, and a value one higher is refused.
  const tagFound reply = m_recorder.Read([](const CRecorder& r) { return r.m_vecReplies[0]; });
  EXPECT_EQ(reply.strName, "/rec/a.h264");
  EXPECT_EQ(reply.vecValues[0], 1);
  EXPECT_TRUE(m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo.empty(); })) << "an open plays nothing";
  EXPECT_EQ(vexo_cclient_vexochannel_remoteFileCtrlRequest(m_hChannel, VEXOC_FILE_PLAY, 0, 0, reply.vecValues[1] + 1), -1)
      << "another request's token";
  ASSERT_EQ(vexo_cclient_vexochannel_remoteFileCtrlRequest(m_hChannel, VEXOC_FILE_PLAY, 0, 0, reply.vecValues[1]), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecVideo.size() >= 3; }); }));
  // Once the file plays, these controls are accepted with 0 in the place of the token.
  for (int32_t nCode : {VEXOC_FILE_PAUSE, VEXOC_FILE_CONTINUE, VEXOC_FILE_STOP}) {
    EXPECT_EQ(vexo_cclient_vexochannel_remoteFileCtrlRequest(m_hChannel, nCode, 0, 0, 0), 0);
  }
  EXPECT_EQ(vexo_cclient_vexochannel_remoteFileCtrlRequest(m_hChannel, VEXOC_FILE_SEEK, 90000, 0, 0), 0);
  EXPECT_EQ(vexo_cclient_vexochannel_remoteFileCtrlRequest(m_hChannel, 5, 0, 0, 0), -1);
  // Six records are expected: the open from the file request, then play, pause, continue, stop and
  // seek. A play that was refused above but still went out would push the list below out of step.
  ASSERT_TRUE(WaitFor([&] { return Received(VexoTLV::TLV_T_PLAY_RECORD_REQ).size() == 6; }));
  const auto vecPlays = Received(VexoTLV::TLV_T_PLAY_RECORD_REQ);
  const std::vector<uint8_t> vecCommands = {VexoPlayCommand::kOpen, VexoPlayCommand::kPlay, VexoPlayCommand::kPause,
                                            VexoPlayCommand::kContinue, VexoPlayCommand::kStop, VexoPlayCommand::kSeek};
  // In each record the file name starts at byte 4, the device channel is at byte 292 and the
  // command at byte 294. The seek also carries its position as 32 bits at byte 264.
  for (std::size_t i = 0; i < vecPlays.size(); ++i) {
    EXPECT_EQ(vecPlays[i].vecValue[294], vecCommands[i]) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecPlays[i].vecValue.data() + 4)), "/rec/a.h264");
    EXPECT_EQ(vecPlays[i].vecValue[292], 4) << "device channel 4 for channel 3";
  }
  EXPECT_EQ(VexoWire::GetU32(vecPlays[5].vecValue.data() + 264), 90000u) << "the seek position";
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecReplies.size(); }), 1u)
      << "the play's answer is not a file reply";
}

TEST_F(ClientFixture, StatusUpdatesReportMappedAndUnknownIdentifiers) {
  StartDevice();
  vexo_cclient_setStatusChangedListener(m_hClient, &m_recorder);
  vexo_cclient_setStatusAutoUpdate(m_hClient, 1);
  ASSERT_EQ(vexo_cclient_start(m_hClient), 0);
  ASSERT_EQ(vexo_cclient_addGID(m_hClient, kDeviceId), 0);
  ASSERT_EQ(vexo_cclient_addGID(m_hClient, "UNKNOWN-1"), 0);
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_vecStatuses.size() == 2; }); }));
  const auto vecStatuses = m_recorder.Read([](const CRecorder& r) { return r.m_vecStatuses; });
  // The two reports may come in either order, so they are compared as sets. Two equal reports
  // would collapse into one element and fail.
  EXPECT_EQ(std::set(vecStatuses.begin(), vecStatuses.end()),
            (std::set<std::pair<std::string, int32_t>>{{kDeviceId, 1}, {"UNKNOWN-1", 0}}));
}

TEST_F(ClientFixture, LanSearchReportsTheAnswerAndItsEnd) {
  m_settings.iLanSearchPort = 0;
  StartDevice();
  // The port is known only once the device runs, so it is read back from it, and the variable is
  // set before the search is created and started.
  const std::string strTarget = "127.0.0.1:" + std::to_string(Device().LanSearchPort());
  setenv("VEXOC_LAN_SEARCH_TARGET", strTarget.c_str(), 1);
  VexoCLanSearchListenerTable table{};
  // The callbacks are plain function pointers and their lambdas can capture nothing, so the
  // recorder travels as the context pointer given to create.
  table.pfnDeviceFound = [](void* p, const char* pszId, const char* pszAddress) {
    static_cast<CRecorder*>(p)->Add([&](CRecorder& r) { r.m_vecLanFound.emplace_back(pszId, pszAddress); });
  };
  table.pfnSearchEnded = [](void* p) { static_cast<CRecorder*>(p)->Add([](CRecorder& r) { ++r.m_nLanEnded; }); };
  VexoCHandle hSearch = 0;
  ASSERT_EQ(vexo_cclient_LanSearchIndep_create(&hSearch, &table, &m_recorder), 0);
  ASSERT_EQ(vexo_cclient_LanSearchIndep_start2(hSearch, 0, 0), 0);
  // Waiting for the end of the search, not for the first answer, means the list of found devices
  // is complete when it is compared.
  ASSERT_TRUE(WaitFor([&] { return m_recorder.Read([](const CRecorder& r) { return r.m_nLanEnded == 1; }); }));
  EXPECT_EQ(m_recorder.Read([](const CRecorder& r) { return r.m_vecLanFound; }),
            (std::vector<std::pair<std::string, std::string>>{{kDeviceId, "127.0.0.1"}}));
  EXPECT_EQ(vexo_cclient_LanSearchIndep_release(hSearch), 0);
  // The first release closes the handle, so a second one is answered like an unknown handle.
  EXPECT_EQ(vexo_cclient_LanSearchIndep_release(hSearch), -1);
}

TEST(ClientHandles, CallsWithHandlesThatAreNotOpenAnswerMinusOne) {
  EXPECT_EQ(vexo_cclient_start(0), -1);
  EXPECT_EQ(vexo_cclient_addGID(12345, "X"), -1);
  EXPECT_EQ(vexo_cclient_vexochannel_start(0), -1);
  EXPECT_EQ(vexo_cclient_vexochannel_sendPTZCmd(777, 9, 4), -1);
  VexoCHandle hChannel = 0;
  EXPECT_EQ(vexo_cclient_vexochannel_create(&hChannel, 0, nullptr, nullptr), -1);
  VexoCHandle hClient = 0;
  ASSERT_EQ(vexo_cclient_create(&hClient, nullptr, nullptr), 0);
  // A channel can be created without a listener table and on a client that was not started; what
  // it lacks for a start is the meta data.
  ASSERT_EQ(vexo_cclient_vexochannel_create(&hChannel, hClient, nullptr, nullptr), 0);
  EXPECT_EQ(vexo_cclient_vexochannel_start(hChannel), -1) << "no meta data";
  EXPECT_EQ(vexo_cclient_vexochannel_release(hChannel), 0);
  EXPECT_EQ(vexo_cclient_vexochannel_release(hChannel), -1);
  EXPECT_EQ(vexo_cclient_release(hClient), 0);
  EXPECT_EQ(vexo_cclient_release(hClient), -1);
}

// The fixture is not used here because its SetUp sets the path variable, which this test needs to
// be absent.
TEST(ClientMap, WithoutTheVariableTheMapLiesBesideTheProgram) {
  VexoTest::CTempFolder folder;
  unsetenv(VexoDeviceDirectory::kPathVariable);
  setenv("KESTO_DATA_ROOT", folder.Path().c_str(), 1);
  ASSERT_EQ(std::system(("mkdir -p '" + folder.Path() + "/config'").c_str()), 0);
  P2PSim::tagP2PSimSettings settings;
  P2PSim::CP2PSimDevice device(settings);
  ASSERT_TRUE(device.Start());
  // The device is started first because its port goes into the line: identifier, address, port.
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the client looks the identifier up.
  std::ofstream(folder.Path() + "/config/VexoDevices.txt") << "BESIDE-1 127.0.0.1 " << device.Port() << "\n";
  VexoCHandle hClient = 0;
  VexoCHandle hChannel = 0;
  ASSERT_EQ(vexo_cclient_create(&hClient, nullptr, nullptr), 0);
  ASSERT_EQ(vexo_cclient_vexochannel_create(&hChannel, hClient, nullptr, nullptr), 0);
  ASSERT_EQ(vexo_cclient_vexochannel_setMetaData(hChannel, "BESIDE-1", "admin", "admin", 0, 0, 2), 0);
  EXPECT_EQ(vexo_cclient_vexochannel_start(hChannel), 0);
  vexo_cclient_vexochannel_release(hChannel);
  vexo_cclient_release(hClient);
  unsetenv("KESTO_DATA_ROOT");
}

// The sets must be equal, so a missing export and an additional one both fail. A function added to
// or removed from the interface has to be changed in this list too.
TEST(ClientExports, AreExactlyTheApi) {
  const std::set<std::string> kExpected = {
      "vexo_cclient_create", "vexo_cclient_getVexoCVersion", "vexo_cclient_getVexoBuildDate",
      "vexo_cclient_setLocalIP", "vexo_cclient_init", "vexo_cclient_setStatusChangedListener",
      "vexo_cclient_setStatusAutoUpdate", "vexo_cclient_start", "vexo_cclient_addGID",
      "vexo_cclient_release", "vexo_cclient_LanSearchIndep_create",
      "vexo_cclient_LanSearchIndep_start2", "vexo_cclient_LanSearchIndep_stop",
      "vexo_cclient_LanSearchIndep_release", "vexo_cclient_vexochannel_create",
      "vexo_cclient_vexochannel_setMetaData", "vexo_cclient_vexochannel_start",
      "vexo_cclient_vexochannel_stop", "vexo_cclient_vexochannel_release",
      "vexo_cclient_vexochannel_sendPTZCmd", "vexo_cclient_vexochannel_searchRemoteFile",
      "vexo_cclient_vexochannel_remoteFileRequest", "vexo_cclient_vexochannel_remoteFileCtrlRequest"};
  EXPECT_EQ(KestoTest::ExportedSymbols(KestoTest::ProgramFolder() + "/libvexocclient.so", false, true), kExpected);
}

}  // namespace
