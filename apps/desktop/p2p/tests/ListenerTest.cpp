// The stream listeners on a core without adapter or threads: the frames they make of video and
// audio (header bytes, lengths, codec, time stamps, source values, whole audio blocks), what they
// feed and queue, the link state, a listener outside the window table, the device status, the LAN
// list, and the listener tables that forward the library's calls.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CDataSourceTable.h"
#include "CDiscoveryCollector.h"
#include "DataSource.h"
#include "DataSourceReplay.h"
#include "DesktopTestSupport.h"
#include "DeviceStatus.h"
#include "FolderHelpers.h"
#include "MediaStreamFormat.h"
#include "P2PTestKit.h"
#include "SearchListener.h"
#include "VexoListenerTables.h"

namespace {

using Orvane::ChannelRecord;
using Orvane::CDataSourceTable;
using Orvane::DataSource;

// One number serves as window, player port and queue, and is also the source expected in queued
// frames.
constexpr int32_t kWindow = 6;

// Builds a core with one registered listener on window 6. The tests call the listener directly and
// then look at the player, the queue and the observer, so no waiting is needed.
class Listeners : public ::testing::Test {
 protected:
  void SetUp() override {
    Orvane::CreateFolders(m_folder.Sub("config"));
    Orvane::CoreOptions options =
        DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, m_player, m_observer, m_secrets);
    options.bStartAdapter = false;
    // With the writers off, frames stay in the window's queue until Queued() takes them.
    options.bRecordWriters = false;
    m_pCore = std::make_unique<Orvane::COrvaneCore>(options);
    m_pCore->Initialise();
    ChannelRecord stSlot;
    stSlot.m_strIp = "VEXO-LISTENER-1";
    stSlot.m_nPort = 3;
    m_pCore->Slots().Set(kWindow, stSlot);
    m_pSource = std::make_unique<DataSource>(
        Orvane::P2PServices{m_pCore->Slots(), m_pCore->Engine(), m_observer, m_table});
    // The listener finds its window through this table, so it has to be entered before any frame
    // or link state arrives.
    m_table.Set(kWindow, m_pSource.get());
    m_pSource->OnStarted();
  }

  std::deque<Orvane::QueuedFrame> Queued() {
    std::deque<Orvane::QueuedFrame> dequeFrames;
    m_pCore->Slots().Queue(kWindow).TakeAll(dequeFrames);
    return dequeFrames;
  }

  // Members are built in this order and destroyed in reverse. m_secrets needs m_folder for its
  // path, and m_pSource goes before the table, the core and the observer it was built with.
  DesktopTest::CTempFolder m_folder;
  DesktopTest::CFakeClock m_clock{1000};
  DesktopTest::CRecordingPlayer m_player;
  P2PTest::CP2PObserver m_observer;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  CDataSourceTable m_table;
  std::unique_ptr<DataSource> m_pSource;
};

// Makes a zero-filled record with the tag in bytes 4 to 7, low byte first. A length below 8 has no
// room for the tag and stays all zero.
std::vector<uint8_t> StreamInfo(uint32_t dwTag, std::size_t nLength = 40) {
  std::vector<uint8_t> vecRecord(nLength, 0);
  if (nLength >= 8) MediaStreamFormat::PutLE32(vecRecord.data() + 4, dwTag);
  return vecRecord;
}

// One stream information record and the codec number expected in the frame that follows it.
struct CodecCase {
  const char* pszName;
  std::vector<uint8_t> vecInfo;  // empty: no stream information came
  uint8_t byCodec;
};

class VideoCodec : public Listeners, public ::testing::WithParamInterface<CodecCase> {};

// A video frame is an 18-byte header, the time stamp once more in 4 bytes, then the payload. For
// 1234 bytes that makes 1256 in all, while the length field counts only what follows the header:
// 1238.
TEST_P(VideoCodec, NBytesGiveNPlus22WithLengthNPlus4) {
  if (!GetParam().vecInfo.empty()) {
    m_pSource->OnStreamInfo(GetParam().vecInfo.data(), static_cast<int32_t>(GetParam().vecInfo.size()));
  }
  std::vector<uint8_t> vecPayload(1234);
  // The factor 7 is odd, so 256 bytes in a row all differ and a payload shifted by a few bytes
  // would not compare equal.
  for (std::size_t i = 0; i < vecPayload.size(); ++i) vecPayload[i] = static_cast<uint8_t>(i * 7);
  // The time goes in as milliseconds and comes out in 90 kHz ticks: 100000 * 90 = 9000000. The
  // last argument, 1, marks a key frame and gives frame type 1.
  m_pSource->OnVideoFrame(vecPayload.data(), 1234, 0xA1B2C3D4, 100000, 1);
  ASSERT_EQ(m_player.FrameCount(kWindow), 1u);
  const std::vector<uint8_t> vecFrame = m_player.Frames(kWindow)[0];
  ASSERT_EQ(vecFrame.size(), 1234u + 22);
  MediaStreamFormat::StreamFrameHeader stHeader;
  ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFrame.data(), vecFrame.size(), stHeader));
  EXPECT_EQ(stHeader.byFrameType, 1);
  EXPECT_EQ(stHeader.dwSourceValue, 0xA1B2C3D4u) << "the library's value, unchanged";
  EXPECT_EQ(stHeader.dwTimeStamp90kHz, 9000000u);
  EXPECT_EQ(stHeader.byCodec, GetParam().byCodec);
  EXPECT_EQ(stHeader.dwLength, 1234u + 4);
  EXPECT_EQ(MediaStreamFormat::GetLE32(vecFrame.data() + 18), 9000000u) << "the time stamp again";
  EXPECT_EQ(std::vector<uint8_t>(vecFrame.begin() + 22, vecFrame.end()), vecPayload);
  const auto dequeFrames = Queued();
  ASSERT_EQ(dequeFrames.size(), 1u);
  // The player and the queue must get identical bytes, since recording takes its frames from the
  // queue.
  EXPECT_EQ(dequeFrames[0].m_vecBytes, vecFrame);
  EXPECT_EQ(dequeFrames[0].m_nSource, kWindow);
  EXPECT_EQ(dequeFrames[0].m_nWindow, kWindow);
  EXPECT_EQ(dequeFrames[0].m_nFrameType, 1);
}

// Codec 4 is the default, and only the tag 0x56565268 leads to 5. The last case carries that tag
// in 39 bytes and still gives 4, so a record one byte short of 40 is not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoCodec,
    ::testing::Values(CodecCase{"NoInformation", {}, 4}, CodecCase{"H265Tag", StreamInfo(0x56565268), 5},
                      CodecCase{"H264Tag", StreamInfo(0x34363248), 4},
                      CodecCase{"H265TagInA39ByteRecord", StreamInfo(0x56565268, 39), 4}),
    [](const auto& info) { return std::string(info.param.pszName); });

// The codec is fixed when a frame is made. The unknown tag in the second record takes the listener
// back to 4 instead of leaving 5 in force.
TEST_F(Listeners, ALaterInformationChangesTheCodecOfLaterFramesOnly) {
  const uint8_t abyPayload[10] = {};
  const auto vecH265 = StreamInfo(0x56565268);
  m_pSource->OnStreamInfo(vecH265.data(), 40);
  m_pSource->OnVideoFrame(abyPayload, 10, 0, 0, 0);
  const auto vecOther = StreamInfo(0x12345678);
  m_pSource->OnStreamInfo(vecOther.data(), 40);
  m_pSource->OnVideoFrame(abyPayload, 10, 1, 40, 0);
  const auto vecFrames = m_player.Frames(kWindow);
  ASSERT_EQ(vecFrames.size(), 2u);
  // Byte 13 of the header holds the codec, and byte 4 the frame type.
  EXPECT_EQ(vecFrames[0][13], 5);
  EXPECT_EQ(vecFrames[1][13], 4);
  EXPECT_EQ(vecFrames[1][4], 2) << "a frame that is not a key frame";
}

// The number of time stamps is also the number of blocks expected, so an empty list means that no
// frame goes out.
struct AudioCase {
  const char* pszName;
  std::vector<int32_t> vecCalls;        // bytes of each call
  std::vector<uint32_t> vecTimeStamps;  // of the blocks that come out
};

class AudioBlocks : public Listeners, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioBlocks, OnlyWhole320ByteBlocksGoOut) {
  // Every call is 100 ms after the one before; byte k of the stream holds k mod 251.
  std::vector<uint8_t> vecStream;
  uint32_t dwTimeMs = 2000;
  for (int32_t nBytes : GetParam().vecCalls) {
    std::vector<uint8_t> vecData(static_cast<std::size_t>(nBytes));
    // The value is taken from the stream's size before the byte is added, so the count runs on
    // across calls. As 320 is no multiple of 251, neighbouring blocks differ: the second starts
    // with 320 - 251 = 69.
    for (auto& byValue : vecData) byValue = static_cast<uint8_t>(vecStream.size() % 251), vecStream.push_back(byValue);
    m_pSource->OnAudioFrame(vecData.data(), nBytes, dwTimeMs);
    dwTimeMs += 100;
  }
  const auto vecFrames = m_player.Frames(kWindow);
  ASSERT_EQ(vecFrames.size(), GetParam().vecTimeStamps.size());
  for (std::size_t i = 0; i < vecFrames.size(); ++i) {
    // Audio has no second time stamp, so a frame is the 18-byte header and 320 bytes of data.
    ASSERT_EQ(vecFrames[i].size(), 338u);
    MediaStreamFormat::StreamFrameHeader stHeader;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFrames[i].data(), vecFrames[i].size(), stHeader));
    EXPECT_EQ(stHeader.byFrameType, 8);
    EXPECT_EQ(stHeader.byCodec, 1);
    EXPECT_EQ(stHeader.dwLength, 320u);
    // The source value goes up by one for each block, not for each call.
    EXPECT_EQ(stHeader.dwSourceValue, 1000u + i) << "the audio counter from 1000";
    EXPECT_EQ(stHeader.dwTimeStamp90kHz, GetParam().vecTimeStamps[i]) << "block " << i;
    EXPECT_EQ(std::vector<uint8_t>(vecFrames[i].begin() + 18, vecFrames[i].end()),
              std::vector<uint8_t>(vecStream.begin() + static_cast<std::ptrdiff_t>(320 * i),
                                   vecStream.begin() + static_cast<std::ptrdiff_t>(320 * (i + 1))));
  }
  EXPECT_EQ(Queued().size(), vecFrames.size());
}

// A block is stamped with the time of its first byte, and 320 bytes last 40 ms, or 3600 ticks. The
// first call comes at 2000 ms, which gives 180000. In the 500 and 140 case the second block starts
// at 2040 ms and gets 183600, although the call that completes it carries 2100 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioBlocks,
    ::testing::Values(
        AudioCase{"NineHundredSixtyBytes", {960}, {180000, 183600, 187200}},
        // 500 bytes: one block and 180 kept; the next 140 complete the kept block.
        AudioCase{"PartialBlockKeptForTheNextCall", {500, 140}, {180000, 183600}},
        AudioCase{"ShortCallsJoin", {100, 100, 100, 20}, {180000}},
        AudioCase{"LessThanABlock", {319}, {}}),
    [](const auto& info) { return std::string(info.param.pszName); });

// The buffer holds only 4 bytes, so a length that got through would read past its end. With the
// 22-byte video header, 8192000 - 21 would make a frame of 8192001 bytes.
TEST_F(Listeners, LengthsOutsideTheAcceptedRangeAreDroppedBeforeAnyFrameIsBuilt) {
  const uint8_t abyPayload[4] = {1, 2, 3, 4};
  // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int
  // literal.
  for (int32_t nLength : {0, -1, -2147483647 - 1, 8192000 - 21, 2147483647}) {
    m_pSource->OnVideoFrame(abyPayload, nLength, 0, 0, 1);
    m_pSource->OnAudioFrame(abyPayload, nLength, 0);
  }
  // Here the length is fine and only the null pointer is the reason to drop the call.
  m_pSource->OnVideoFrame(nullptr, 4, 0, 0, 1);
  EXPECT_EQ(m_player.FrameCount(kWindow), 0u);
  EXPECT_TRUE(Queued().empty());
}

// The second listener is never entered in m_table and so has no window. Its 400 audio bytes are
// more than one block, so an empty player cannot be put down to a block still being filled.
TEST_F(Listeners, AListenerOutsideTheWindowTableDropsItsFrames) {
  DataSource stranger(Orvane::P2PServices{m_pCore->Slots(), m_pCore->Engine(), m_observer, m_table});
  const uint8_t abyPayload[400] = {};
  stranger.OnVideoFrame(abyPayload, 400, 0, 0, 1);
  stranger.OnAudioFrame(abyPayload, 400, 0);
  stranger.OnLinkState(1, 0);
  for (int32_t i = 0; i < Orvane::kWindowCount; ++i) EXPECT_EQ(m_player.FrameCount(i), 0u) << i;
  EXPECT_TRUE(m_pCore->Slots().StreamingWindows().Snapshot().empty());
}

// State 1 marks the window as streaming, and repeating it must not add a second list entry. State
// 0 undoes all of it and shows one tip, because the slot holds a device.
TEST_F(Listeners, LinkStateSetsStatusStreamingListPictureAndTip) {
  m_pSource->OnLinkState(1, 0);
  m_pSource->OnLinkState(1, 0);
  EXPECT_EQ(m_pCore->Slots().Get(kWindow).m_nLinkStatus, Orvane::eLinkStreaming);
  EXPECT_EQ(m_pCore->Slots().StreamingWindows().Snapshot(), std::vector<int32_t>{kWindow}) << "listed once";
  EXPECT_TRUE(m_observer.VideoOn(kWindow));
  EXPECT_EQ(m_observer.TipsShown(kWindow), 0);
  m_pSource->OnLinkState(0, -1);
  EXPECT_EQ(m_pCore->Slots().Get(kWindow).m_nLinkStatus, Orvane::eLinkNotConnected);
  EXPECT_FALSE(m_observer.VideoOn(kWindow));
  EXPECT_EQ(m_observer.TipsShown(kWindow), 1) << "the window holds a device";
  EXPECT_TRUE(m_pCore->Slots().StreamingWindows().Snapshot().empty());
}

TEST_F(Listeners, DeviceStatusSetsTheLinkOfEveryWindowOfThatIdentifierOnly) {
  ChannelRecord stOther;
  stOther.m_strIp = "vexo-listener-1";  // another identifier: the comparison is exact
  stOther.m_nPort = 1;
  m_pCore->Slots().Set(kWindow + 1, stOther);
  // A copied record has the same identifier, so one status report has to reach both windows.
  ChannelRecord stSame = m_pCore->Slots().Get(kWindow);
  m_pCore->Slots().Set(kWindow + 2, stSame);
  Orvane::DeviceStatus status(m_pCore->Slots(), m_pCore->Engine());
  // Status 2 sets the link to 1 and status 0 sets it back to 0; the window with the lower-case
  // identifier stays at 0 throughout.
  status.OnStatusChanged("VEXO-LISTENER-1", 2);
  EXPECT_EQ(m_pCore->Slots().Get(kWindow).m_nLinkStatus, 1);
  EXPECT_EQ(m_pCore->Slots().Get(kWindow + 2).m_nLinkStatus, 1);
  EXPECT_EQ(m_pCore->Slots().Get(kWindow + 1).m_nLinkStatus, 0);
  status.OnStatusChanged("VEXO-LISTENER-1", 0);
  EXPECT_EQ(m_pCore->Slots().Get(kWindow).m_nLinkStatus, 0);
  // A report for an identifier that no window holds must not add a status for this window.
  const auto vecBefore = m_observer.Statuses(kWindow);
  status.OnStatusChanged("NOBODY", 1);
  EXPECT_EQ(m_observer.Statuses(kWindow), vecBefore);
}

// Unlike the status report, the LAN list compares identifiers without regard to case. The first
// entry stays with its address, and the repeat causes no change notice: three finds, two changes.
TEST_F(Listeners, ADeviceFoundTwiceInOtherCaseIsListedOnce) {
  Orvane::CDiscoveryCollector results(m_observer);
  Orvane::SearchListener listener(results);
  listener.OnDeviceFound("VEXO-ABC-1", "192.168.1.20");
  listener.OnDeviceFound("vexo-abc-1", "192.168.1.21");
  listener.OnDeviceFound("VEXO-ABC-2", "192.168.1.22");
  const auto vecDevices = results.P2PList();
  ASSERT_EQ(vecDevices.size(), 2u);
  EXPECT_EQ(vecDevices[0].strCloudId, "VEXO-ABC-1");
  EXPECT_EQ(vecDevices[0].strVersion, "192.168.1.20");
  EXPECT_EQ(m_observer.DiscoveryChanges(), 2);
}

// Keeps the place and the arguments of every operation called.
class CProbeListener : public Orvane::DataSourceListener {
 public:
  // Each call is a pair of the entry's place in the table and its arguments widened to intptr_t,
  // so calls with different signatures fit one list.
  std::vector<std::pair<int, std::vector<intptr_t>>> vecCalls;
  void Note(int n, std::vector<intptr_t> vec) { vecCalls.emplace_back(n, std::move(vec)); }
  void OnStarted() override { Note(0, {}); }
  void Operation1(intptr_t a) override { Note(1, {a}); }
  void Operation2(intptr_t a) override { Note(2, {a}); }
  void Operation3(intptr_t a) override { Note(3, {a}); }
  void OnLinkState(int32_t a, int32_t b) override { Note(5, {a, b}); }
  void OnVideoFrame(const uint8_t* p, int32_t n, uint32_t v, uint32_t t, int32_t k) override {
    // The pointer is kept as a number, so the test compares the address and not the bytes behind
    // it.
    Note(8, {reinterpret_cast<intptr_t>(p), n, static_cast<intptr_t>(v), static_cast<intptr_t>(t), k});
  }
  void OnAudioFrame(const uint8_t* p, int32_t n, uint32_t t) override {
    Note(9, {reinterpret_cast<intptr_t>(p), n, static_cast<intptr_t>(t)});
  }
  void Operation10(intptr_t a, intptr_t c) override { Note(10, {a, c}); }
  void Operation15(int16_t b) override { Note(15, {b}); }
  void OnRemoteFileReply(const char* p, int32_t a, int32_t b) override {
    Note(18, {reinterpret_cast<intptr_t>(p), a, b});
  }
  void Operation32(intptr_t a, intptr_t b) override { Note(32, {a, b}); }
};

// The arguments name their entry and position, so 13 is the third value for Operation1. The
// expected list therefore shows which values are dropped as well as which operation ran.
TEST(ListenerTables, EveryEntryCallsTheOperationOfItsPlace) {
  const VexoCChannelListenerTable& table = Orvane::ChannelListenerTable();
  CProbeListener probe;
  const uint8_t abyData[2] = {};
  table.pfnStarted(&probe);
  table.pfnOperation1(&probe, 11, 12, 13);
  table.pfnOperation2(&probe, 21, 22, 23);
  table.pfnOperation3(&probe, 31);
  table.pfnLinkState(&probe, 1, 7);
  table.pfnVideoFrame(&probe, abyData, 2, 3, 4, 1);
  table.pfnAudioFrame(&probe, abyData, 2, 5);
  table.pfnOperation10(&probe, 101, 102, 103);
  // Only the low 16 bits of 0x12345 get through, which leaves 0x2345.
  table.pfnOperation15(&probe, 151, 0x12345);
  table.pfnRemoteFileReply(&probe, "f", 1, 77);
  table.pfnOperation32(&probe, 321, 322);
  const auto pData = reinterpret_cast<intptr_t>(abyData);
  // The call at place 18 is left out because the address of its string literal is not known here;
  // the size check below adds 1 for it.
  const std::vector<std::pair<int, std::vector<intptr_t>>> vecExpected = {
      {0, {}}, {1, {13}}, {2, {23}}, {3, {31}}, {5, {1, 7}}, {8, {pData, 2, 3, 4, 1}},
      {9, {pData, 2, 5}}, {10, {101, 103}}, {15, {0x2345}}, {32, {321, 322}}};
  ASSERT_EQ(probe.vecCalls.size(), vecExpected.size() + 1);
  for (std::size_t i = 0, j = 0; i < probe.vecCalls.size(); ++i) {
    if (probe.vecCalls[i].first == 18) {
      EXPECT_EQ(probe.vecCalls[i].second[1], 1);
      EXPECT_EQ(probe.vecCalls[i].second[2], 77);
      // The index j stays where it is for place 18, which keeps the later calls in step with
      // vecExpected.
      continue;
    }
    EXPECT_EQ(probe.vecCalls[i], vecExpected[j]) << "entry " << vecExpected[j].first;
    ++j;
  }
  // Every entry of the 33 is there.
  const auto* ppEntries = reinterpret_cast<void* const*>(&table);
  // Reading the table as an array of pointers works because it consists of function pointers
  // alone, each the size of a void* on this platform. A field without an initialiser would be null
  // and show up here.
  for (std::size_t i = 0; i < sizeof table / sizeof(void*); ++i) EXPECT_NE(ppEntries[i], nullptr) << i;
  EXPECT_EQ(sizeof table / sizeof(void*), 33u);
}

// The replay listener's media: video always codec 4 (a stream information record changes nothing),
// each audio call one frame of its own length, all on the replay's own port.
TEST(ReplayListener, VideoStaysCodecFourAndAudioIsOneFrameACall) {
  DesktopTest::CRecordingPlayer player;
  Orvane::DataSourceReplay listener(player);
  const auto vecH265 = StreamInfo(0x56565268);
  // The same record makes a window's listener switch to codec 5.
  listener.OnStreamInfo(vecH265.data(), static_cast<int32_t>(vecH265.size()));
  const std::vector<uint8_t> vecVideo(100, 0x11);
  listener.OnVideoFrame(vecVideo.data(), 100, 77, 1000, 1);
  const std::vector<uint8_t> vecAudio(500, 0x22);
  listener.OnAudioFrame(vecAudio.data(), 500, 2000);
  const auto vecFrames = player.Frames(Orvane::DataSourceReplay::kReplayPort);
  ASSERT_EQ(vecFrames.size(), 2u);
  // The video layout is that of the window listeners: 100 bytes behind a 22-byte header.
  EXPECT_EQ(vecFrames[0].size(), 122u);
  MediaStreamFormat::StreamFrameHeader stVideo;
  ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFrames[0].data(), vecFrames[0].size(), stVideo));
  EXPECT_EQ(stVideo.byCodec, 4);
  EXPECT_EQ(stVideo.byFrameType, 1);
  EXPECT_EQ(stVideo.dwSourceValue, 77u);
  EXPECT_EQ(stVideo.dwTimeStamp90kHz, 90000u);
  // The 500 bytes go out whole behind 18 header bytes, where a window's listener would send one
  // block of 320 and keep 180.
  EXPECT_EQ(vecFrames[1].size(), 518u);
  MediaStreamFormat::StreamFrameHeader stAudio;
  ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFrames[1].data(), vecFrames[1].size(), stAudio));
  EXPECT_EQ(stAudio.byFrameType, 8);
  // Replayed audio carries 0 here and not the counter from 1000.
  EXPECT_EQ(stAudio.dwSourceValue, 0u);
  EXPECT_EQ(stAudio.byCodec, 1);
  EXPECT_EQ(stAudio.dwLength, 500u);
  EXPECT_EQ(stAudio.dwTimeStamp90kHz, 180000u);
  // The replay port lies outside the window numbers, so replayed frames must not turn up in any
  // window.
  for (int32_t nPort = 0; nPort < Orvane::kWindowCount; ++nPort) EXPECT_EQ(player.FrameCount(nPort), 0u) << nPort;
}

}  // namespace
