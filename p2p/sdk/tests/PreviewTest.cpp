// The live preview through the exports: frames byte-identical whole and in fragments, the audio
// flag, channels, PTZ, a dropped preview coming back, close and destroy while frames flow, and bad
// input from the device.

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

#include "VexoDevicePrivate.h"
#include "VexoTLVTypes.h"
#include "VexoTestKit.h"
#include "VexoWire.h"

namespace {

using VexoTest::CDeviceFixture;
using VexoTest::WaitFor;

// Frames of 100 KB whose bytes depend on their index.
std::vector<uint8_t> BigFrame(uint32_t dwIndex, bool& bKeyFrame) {
  // The bytes count up and wrap at 256, starting at dwIndex * 7: frame 0 begins 0, 1, 2 and frame
  // 1 begins 7, 8, 9. Neighbouring frames thus differ at each position, so a swapped frame or a
  // fragment joined at a wrong offset fails the byte comparison.
  std::vector<uint8_t> vecFrame(100 * 1000);
  std::iota(vecFrame.begin(), vecFrame.end(), static_cast<uint8_t>(dwIndex * 7));
  // Frames 0, 5 and 10 of the twelve the framing test sends are key frames; that test repeats the
  // same i % 5 rule for its expected frameType, so the two must change together.
  bKeyFrame = dwIndex % 5 == 0;
  return vecFrame;
}

struct FramingCase {
  const char* pszName;
  P2PSim::eVideoFraming eFraming;
};
// The same expectations run for both framings, so how a frame was cut up for sending must not show
// in what the caller receives.
class PreviewFrames : public CDeviceFixture, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(PreviewFrames, ArriveByteIdenticalWithTheirInformation) {
  m_settings.eFraming = GetParam().eFraming;
  m_settings.fnVideoFrame = &BigFrame;
  m_settings.dwFrameLimit = 12;
  m_settings.bRealTime = false;
  StartDevice();
  // Set before the preview starts, so that the kept copies begin with frame 0 and vecSent[i] lines
  // up with the i-th delivered frame.
  Device().State().bKeepSentFrames = true;
  StartPreview();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 12; }));
  const auto vecFrames = m_events.Frames(0);
  const auto vecSent = Device().State().SentFrames();
  // The wait ends at twelve or more frames, and this equality then rejects extra deliveries, such
  // as a fragment handed on as a frame of its own.
  ASSERT_EQ(vecFrames.size(), 12u) << "one delivery per frame";
  for (uint32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(vecFrames[i].vecData, vecSent[i]) << "frame " << i;
    EXPECT_EQ(vecFrames[i].stFrame.frameIndex, i);
    // Type 1 marks a key frame and 2 any other video frame; the audio test below expects 0 for
    // sound.
    EXPECT_EQ(vecFrames[i].stFrame.frameType, i % 5 == 0 ? 1 : 2);
    EXPECT_EQ(vecFrames[i].stFrame.channel, 1);
    EXPECT_EQ(vecFrames[i].iConnKind, VEXO_CONN_PREVIEW);
  }
  // The format is announced once for the stream, not once per frame, so twelve frames still leave
  // a single event.
  ASSERT_EQ(m_events.Count(VEXO_EVENT_STREAM_FORMAT), 1u);
  EXPECT_EQ(m_events.Events(VEXO_EVENT_STREAM_FORMAT)[0].vecData[2], 2) << "dataType";
}

INSTANTIATE_TEST_SUITE_P(Framings, PreviewFrames,
                         ::testing::Values(FramingCase{"Whole", P2PSim::eVideoFraming::Whole},
                                           FramingCase{"Fragmented",
                                                       P2PSim::eVideoFraming::Fragmented}),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct AudioCase {
  const char* pszName;
  int iAudioOff;
  P2PSim::eAudio eAudio;
  // False turns the test round: video must still flow while no audio frame arrives.
  bool bExpectAudio;
};
class PreviewAudio : public CDeviceFixture, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(PreviewAudio, FollowsTheAudioFlag) {
  m_settings.eLiveAudio = GetParam().eAudio;
  StartDevice();
  // The flag means audio off, so 0 asks for sound and 1 for none.
  StartPreview(GetParam().iAudioOff);
  // 40 video frames at 25 fps take 1.6 s, in which 12 AAC or 40 G.711 frames come.
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 40; }));
  const auto vecAudio = m_events.Frames(1);
  // An empty list proves something only because 40 video frames have already come by now, time
  // enough for sound to show up if the flag had been ignored.
  if (!GetParam().bExpectAudio) {
    EXPECT_TRUE(vecAudio.empty());
    return;
  }
  // Five is well below the 12 or 40 audio frames due in that time, which leaves room for a slow
  // start of the sound.
  ASSERT_GE(vecAudio.size(), 5u);
  for (const auto& frame : vecAudio) {
    EXPECT_EQ(frame.stFrame.frameType, 0);
    EXPECT_EQ(frame.stFrame.frameIndex, 0u);
    if (GetParam().eAudio == P2PSim::eAudio::G711ALaw) {
      // G.711 takes one byte per sample, so 320 bytes are 40 ms at 8000 samples a second, the same
      // span as one video frame at 25 fps.
      EXPECT_EQ(frame.vecData.size(), 320u);
    }
    if (GetParam().eAudio == P2PSim::eAudio::Aac) {
      // An ADTS header takes at least 7 bytes and opens with twelve set bits, which makes the
      // first byte 0xFF. The size is asserted first, so a short frame ends the test before it is
      // indexed.
      ASSERT_GE(frame.vecData.size(), 7u);
      EXPECT_EQ(frame.vecData[0], 0xFF) << "an ADTS frame";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PreviewAudio,
    ::testing::Values(AudioCase{"G711On", 0, P2PSim::eAudio::G711ALaw, true},
                      AudioCase{"AacOn", 0, P2PSim::eAudio::Aac, true},
                      AudioCase{"G711Off", 1, P2PSim::eAudio::G711ALaw, false}),
    [](const auto& info) { return std::string(info.param.pszName); });

class Preview : public CDeviceFixture {};

TEST_F(Preview, StartWhileRunningKeepsItAndStopEndsTheConnection) {
  StartDevice();
  StartPreview(1);
  // The running preview was started with audio off, and this call asks for audio and the other
  // stream. It still gives 1, but neither wish is applied: no sound arrives below, and the login
  // count shows that no second login was sent for it.
  EXPECT_EQ(vexo_start_preview(m_hDevice, 0, 0), 1) << "a running preview is kept as it is";
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 30; }));
  EXPECT_TRUE(m_events.Frames(1).empty()) << "the audio flag did not change";
  EXPECT_EQ(vexo_stop_preview(m_hDevice), 1);
  EXPECT_TRUE(WaitFor([&] { return Device().ConnectionCount() == 0; }));
  // Stopping a preview that is already stopped also gives 1, unlike a channel switch, which needs
  // a running preview and gives -1 without one.
  EXPECT_EQ(vexo_stop_preview(m_hDevice), 1);
  int iChannel = 0;
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 2, 1, &iChannel), -1) << "no preview";
  // Stream flag false logs in with stream mode 1.
  ASSERT_EQ(vexo_start_preview(m_hDevice, 0, 0), 1);
  const auto vecLogins = Device().State().Received(VexoTLV::TLV_T_LOGIN_REQ);
  // Two logins for three start calls: the first start and the one after the stop. Byte 64 holds
  // the stream mode, 0 for the first and 1 for the last.
  ASSERT_EQ(vecLogins.size(), 2u);
  EXPECT_EQ(vecLogins[0].vecValue[64], 0);
  EXPECT_EQ(vecLogins[1].vecValue[64], 1);
}

TEST_F(Preview, LoginRecordIsLaidOutAsTheProtocolSays) {
  m_settings.strUserName = "viewer";
  m_settings.strPassword = "pw12";
  StartDevice();
  _VexoConnInfo info = ConnInfo();
  info.channelMask = 0x4;
  // 0x102 does not fit the one-byte field, so the expected byte 65 is 0x02; the 0x01 above it must
  // not spill into byte 66, which the comparison expects to be 0.
  info.dataType = 0x102;  // the low byte is sent
  Connect(info);
  ASSERT_EQ(vexo_start_preview(m_hDevice, 0, 1), 1);
  const auto vecVersion = Device().State().Received(VexoTLV::TLV_T_VERSION_INFO);
  ASSERT_EQ(vecVersion.size(), 1u);
  EXPECT_EQ(vecVersion[0].vecValue, (std::vector<uint8_t>{5, 0, 0, 0}));
  const auto vecLogin = Device().State().Received(VexoTLV::TLV_T_LOGIN_REQ);
  ASSERT_EQ(vecLogin.size(), 1u);
  // The whole record is compared, not just its known fields. The user name starts at byte 1 and
  // the password at byte 33, and zeros fill what the short strings leave, so stray bytes behind
  // them fail the test too.
  std::vector<uint8_t> vecExpected(68, 0);
  std::memcpy(vecExpected.data() + 1, "viewer", 6);
  std::memcpy(vecExpected.data() + 33, "pw12", 4);
  vecExpected[60] = 0x04;  // channelMask
  vecExpected[64] = 0;     // streamMode
  vecExpected[65] = 0x02;  // dataType
  EXPECT_EQ(vecLogin[0].vecValue, vecExpected);
  EXPECT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 1; }));
  // Mask 0x4 has bit 2 set, and channels count from 1, so the frames carry channel 3.
  EXPECT_EQ(m_events.Frames(0)[0].stFrame.channel, 3) << "channel from the mask's bit";
}

TEST_F(Preview, SwitchChannelMovesTheStream) {
  StartDevice();
  StartPreview();
  int iChannel = 0;
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 3, 1, &iChannel), 1);
  EXPECT_EQ(iChannel, 3);
  // Frames of the old channel are thrown away here, and the check below looks at the newest of at
  // least three later ones, which leaves room for an old frame still on its way.
  m_events.Clear();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 3; }));
  EXPECT_EQ(m_events.Frames(0).back().stFrame.channel, 3);
  // The device's refusal comes back as its own result code instead of the general -1, and iChannel
  // still reads 3, the channel that was showing before.
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 77, 3, &iChannel), VEXO_RET_INVALID_CHANNLE);
  EXPECT_EQ(iChannel, 3);
  uint32_t dwMask = 0;
  EXPECT_EQ(vexo_switch_channel_group(m_hDevice, 0x6, 0x1, &dwMask), 1);
  EXPECT_EQ(dwMask, 0x6u);
  EXPECT_EQ(vexo_add_channel(m_hDevice, 0x8, 2, &dwMask), 1);
  // The expected mask is 0x9, bits 0 and 3, and not 0xE, which 0x6 | 0x8 would give.
  EXPECT_EQ(dwMask, 0x9u);
}

TEST_F(Preview, PtzSendsTheCommandAndItsStop100msApart) {
  StartDevice();
  StartPreview();
  const VexoPtzParams params{{5, 6, 7, 8}};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(vexo_send_ptz(m_hDevice, 2, 9, &params), 1);
  // The stop goes out 100 ms after the command, before the call returns.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(51) == 2; }));
  const auto vecCommands = Device().State().Received(VexoTLV::TLV_T_PTZ_CONTROL_REQ);
  ASSERT_EQ(vecCommands.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& vecValue = vecCommands[i].vecValue;
    // The 24 bytes are an 8-byte head and four 32-bit parameters: channel at 4, command at 5, the
    // parameter length 16 at 6, then the parameters at 8, 12, 16 and 20. The stop repeats channel
    // and parameters and differs in its command byte, 0 instead of 9.
    ASSERT_EQ(vecValue.size(), 24u);
    EXPECT_EQ(vecValue[4], 2) << "channel";
    EXPECT_EQ(vecValue[5], i == 0 ? 9 : 0) << "cmdCode, then the stop";
    EXPECT_EQ(VexoWire::GetU16(vecValue.data() + 6), 16);
    EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 8), 5u);
    EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 20), 8u);
  }
  EXPECT_EQ(vexo_send_ptz(m_hDevice, 2, 9, nullptr), -1);
}

TEST_F(Preview, PresetAndTourQueriesReportTheirEntries) {
  StartDevice();
  StartPreview();
  int iCount = 0;
  EXPECT_EQ(vexo_query_ptz_preset_info(m_hDevice, 1, &iCount), 1);
  EXPECT_EQ(iCount, 3);
  // There is no wait here on purpose: the entries must have been reported by the time the query
  // returns, so a WaitFor would hide a wrong order.
  EXPECT_EQ(m_events.Count(VEXO_EVENT_PTZ_PRESET), 3u) << "the presets came before the reply";
  const auto preset = m_events.Events(VEXO_EVENT_PTZ_PRESET)[1];
  EXPECT_STREQ(reinterpret_cast<const char*>(preset.vecData.data()), "preset 2");
  EXPECT_EQ(preset.vecData[37], 2) << "presetId";
  EXPECT_EQ(vexo_query_ptz_tour_info(m_hDevice, 1, &iCount), 1);
  EXPECT_EQ(iCount, 1);
  EXPECT_EQ(m_events.Count(VEXO_EVENT_PTZ_TOUR), 1u);
  // The one tour in iCount is reported by one tour event, while its two points come as events of
  // their own and do not add to the count.
  EXPECT_EQ(m_events.Count(VEXO_EVENT_PTZ_TOUR_POINT), 2u);
}

TEST_F(Preview, LateReplyNeverAnswersALaterRequest) {
  StartDevice();
  VexoTest::CLogCapture log;
  // Without the dumps the log line that the test waits for below would never be written, and the
  // moment at which the late reply is queued could not be seen.
  VexoTest::CRecordDumps dumps;
  _VexoConnInfo info = ConnInfo();
  // With 500 here and a reply delay of 1500 below, the first switch gives up long before its
  // answer arrives.
  Connect(info, 500);
  ASSERT_EQ(vexo_start_preview(m_hDevice, 0, 1), 1);
  Device().Faults().SetReplyDelay(VexoTLV::TLV_T_SWITCH_CHANNEL_RSP, 1500);
  int iChannel = 0;
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 2, 1, &iChannel), -1) << "the reply came too late";
  Device().Faults().SetReplyDelay(VexoTLV::TLV_T_SWITCH_CHANNEL_RSP, 0);
  // The late reply (channel 2) is queued (each queued record is dumped) before the next request.
  ASSERT_TRUE(WaitFor([&] { return log.Contains("VexoTLVSwitchChannelRSP {"); }));
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 4, 2, &iChannel), 1);
  // Both replies have the same record type, so type alone cannot tell them apart. A request that
  // took the first reply in the queue would report channel 2 here.
  EXPECT_EQ(iChannel, 4) << "the answer to this request, not the late one";
}

TEST_F(Preview, RequestsWriteNoRecordDumpsUnlessAsked) {
  StartDevice();
  VexoTest::CLogCapture log;
  StartPreview();
  int iChannel = 0;
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 2, 1, &iChannel), 1);
  // The preview's login and a channel switch have both gone through by now, so the log covers
  // requests and replies without dumps.
  for (const std::string& strLine : log.Lines()) {
    EXPECT_EQ(strLine.find("\"tlv_type\""), std::string::npos) << strLine;
  }
  VexoTest::CRecordDumps dumps;
  EXPECT_EQ(vexo_switch_channel(m_hDevice, 3, 2, &iChannel), 1);
  // This half proves that the log capture would have seen a dump. The login went out before the
  // dumps were turned on; 65 is the type of the switch reply, the same as in the ShortRecord bytes
  // below.
  EXPECT_TRUE(WaitFor([&] { return log.Contains("VexoTLVLoginREQ {") || log.Contains("\"tlv_type\" = 65"); }));
}

// The device thread's pauses between its preview checks, each held until the test lets it end: a
// check comes on the test's clock, not after five seconds of a loaded machine.
class CHeldCheckPauses {
 public:
  // Create the object before StartDevice, so that the device thread's first pause is already held.
  // The hook is a plain function, which is why the counters it uses are static; a thread still
  // inside Pause when the object goes away touches nothing that was destroyed.
  CHeldCheckPauses() { VexoDevicePrivate::setCheckPause(&CHeldCheckPauses::Pause); }
  ~CHeldCheckPauses() { VexoDevicePrivate::setCheckPause(nullptr); }
  CHeldCheckPauses(const CHeldCheckPauses&) = delete;
  CHeldCheckPauses& operator=(const CHeldCheckPauses&) = delete;

  // Adds one permit. If no pause is waiting, the permit stays and ends the next one.
  void LetOneEnd() { ++s_nToEnd; }
  // The length of every pause asked for, 0 while they differ.
  uint32_t AskedMs() const { return s_dwAskedMs.load(); }

 private:
  static bool Pause(VexoThread* pThread, uint32_t dwMilliseconds) {
    // The first pause replaces kNone. After that a differing length sets the value to 0, and 0
    // differs from later lengths as well, so it sticks: 5000, 5000 reads 5000, while 5000, 3000,
    // 5000 reads 0.
    const uint32_t dwBefore = s_dwAskedMs.exchange(dwMilliseconds);
    if (dwBefore != kNone && dwBefore != dwMilliseconds) s_dwAskedMs = 0;
    for (;;) {
      int nToEnd = s_nToEnd.load();
      // The compare-and-exchange takes exactly one permit per ended pause, even with several
      // threads waiting; when it fails, the loop simply tries again after the next short sleep.
      if (nToEnd > 0 && s_nToEnd.compare_exchange_weak(nToEnd, nToEnd - 1)) return true;
      // The thread's own sleep, in steps: a stop of the thread still ends the pause at once.
      if (!pThread->sleepFor(1)) return false;
    }
  }
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  static inline std::atomic<int> s_nToEnd{0};
  static inline std::atomic<uint32_t> s_dwAskedMs{kNone};
};

TEST_F(Preview, DroppedPreviewFlowsAgainWithinFiveSeconds) {
  CHeldCheckPauses pauses;
  VexoTest::CLogCapture log;
  StartDevice();
  StartPreview();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 5; }));
  Device().CloseConnections(0);
  ASSERT_TRUE(WaitFor([&] { return Device().ConnectionCount() == 0; }));
  // The SDK must have noticed the break before the events are cleared; otherwise frames from the
  // old connection could count as the preview coming back.
  ASSERT_TRUE(WaitFor([&] { return log.Contains("the connection is broken"); }));
  m_events.Clear();
  // Nothing reopens the preview while the device thread's pause lasts...
  EXPECT_EQ(Device().State().dwLogins.load(), 1u);
  // ...and the check after one pause of five seconds does.
  pauses.LetOneEnd();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 5; }, 60000));
  EXPECT_EQ(Device().State().dwLogins.load(), 2u);
  EXPECT_EQ(pauses.AskedMs(), 5000u);
}

TEST_F(Preview, StrayLastFragmentAfterAFrameIsDroppedAndTheStreamGoesOn) {
  m_settings.eFraming = P2PSim::eVideoFraming::Fragmented;
  StartDevice();
  VexoTest::CLogCapture log;
  StartPreview();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 3; }));
  Device().Faults().dwStrayLastFragments = 3;
  ASSERT_TRUE(WaitFor([&] { return Device().Faults().dwStrayLastFragments.load() == 0; }));
  // Counted after the device has used up its three stray fragments, so the ten further frames
  // required below were delivered after them and show that reassembly carried on.
  const std::size_t count = m_events.Frames(0).size();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= count + 10; }));
  EXPECT_TRUE(log.Contains("last fragment without a first one dropped"));
  EXPECT_FALSE(log.Contains("the connection is broken"));
  EXPECT_EQ(Device().State().dwLogins.load(), 1u) << "the same connection, never logged in again";
}

TEST_F(Preview, CloseAndDestroyWhileFramesFlow) {
  m_settings.bRealTime = false;
  StartDevice();
  for (int iRound = 0; iRound < 3; ++iRound) {
    StartPreview();
    ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 20; }));
    // The middle round closes twice before destroying, and the other rounds destroy a handle whose
    // preview is still running. Each round then begins with a null handle.
    if (iRound == 1) {
      EXPECT_EQ(vexo_close(m_hDevice), 1);
      EXPECT_EQ(vexo_close(m_hDevice), 1);
    }
    vexo_destroy(&m_hDevice);
    EXPECT_EQ(m_hDevice, nullptr);
    const std::size_t count = m_events.Count(VEXO_EVENT_MEDIA_FRAME);
    // The pause gives a thread that outlived the destroy time to deliver a frame, which the
    // unchanged count would then reveal.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m_events.Count(VEXO_EVENT_MEDIA_FRAME), count) << "no event after destroy";
    m_events.Clear();
  }
  EXPECT_TRUE(WaitFor([&] { return Device().ConnectionCount() == 0; }));
}

struct BadInputCase {
  const char* pszName;
  // Raw bytes as they go on the wire: a big-endian length that does not count itself, then the
  // rest of the packet, whose record type and size are little-endian. In ShortRecord the length 10
  // covers 4 bytes of head, 2 of type, 2 of size and 2 of value.
  std::vector<uint8_t> vecBytes;
  const char* pszLogLine;
};
class PreviewBadInput : public CDeviceFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(PreviewBadInput, DropsTheConnectionWithALogLineAndComesBack) {
  StartDevice();
  VexoTest::CLogCapture log;
  StartPreview();
  ASSERT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 3; }));
  Device().Faults().bSilentPreview = true;
  // The silence must take hold before the raw bytes go out: they have to start at a packet
  // boundary, or the receiver would read them as the inside of a frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Device().SendRaw(0, GetParam().vecBytes);
  ASSERT_TRUE(WaitFor([&] { return log.Contains(GetParam().pszLogLine); }));
  // The receive thread writes the second line after the first, when it drops the connection.
  EXPECT_TRUE(WaitFor([&] { return log.Contains("the connection is broken"); }));
  Device().Faults().bSilentPreview = false;
  m_events.Clear();
  EXPECT_TRUE(WaitFor([&] { return m_events.Frames(0).size() >= 3; }, 60000));
}

// The first length, 0x0007D001, is 512001, one more than 512000. Four covers the packet's head and
// leaves no room for a record. The third packet has a valid length, so the fault is found only
// when the record itself is unpacked.
INSTANTIATE_TEST_SUITE_P(
    Packets, PreviewBadInput,
    ::testing::Values(
        BadInputCase{"LengthAboveMax", {0x00, 0x07, 0xD0, 0x01, 1, 0, 0, 0}, "wrong packet Length"},
        BadInputCase{"LengthFour", {0x00, 0x00, 0x00, 0x04, 1, 0, 0, 0}, "wrong packet Length"},
        // A switch reply of 2 bytes where its class takes 4.
        BadInputCase{"ShortRecord", {0x00, 0x00, 0x00, 0x0A, 1, 0, 0, 0, 65, 0, 2, 0, 1, 0},
                     "fail to unmarshal tlv buf = TLV_T_SWITCH_CHANNEL_RSP"}),
    [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
