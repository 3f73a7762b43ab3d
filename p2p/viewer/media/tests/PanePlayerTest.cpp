#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "KestoSound.h"
#include "PanePlayer.h"
#include "ViewerMediaTestSupport.h"
#include "ViewerResult.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

class PanePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pBackend = std::make_shared<KestoSound::CFileSoundBackend>();
    m_pBackend->AddOutput("default", m_folder.File("out.pcm"));
    KestoSound::SetBackend(m_pBackend);
    m_vecUnits = EncodedUnits(176, 144);
  }
  void TearDown() override { KestoSound::SetBackend(nullptr); }

  AVData& Video(AVData& frame, std::size_t i) {
    FillFrame(frame, m_vecUnits[i].vecBytes, m_vecUnits[i].bKey, static_cast<uint32_t>(i + 1), i * 40'000);
    frame.payloadKind = kPayloadElementary;
    frame.width = 176;
    frame.height = 144;
    return frame;
  }
  AVData& Audio(AVData& frame) {
    frame.setData(m_vecAudio.data(), static_cast<uint32_t>(m_vecAudio.size()));
    frame.payloadKind = kPayloadElementary;
    frame.mediaType = kMediaAudio;
    frame.codecId = kCodecG711A;
    return frame;
  }
  static void countPicture(uintptr_t userValue, const uint8_t*, uint32_t, const DecodedPictureInfo*, int32_t) {
    ++*reinterpret_cast<std::atomic<int>*>(userValue);
  }

  ScratchFolder m_folder;
  std::shared_ptr<KestoSound::CFileSoundBackend> m_pBackend;
  std::vector<AccessUnit> m_vecUnits;
  std::vector<uint8_t> m_vecAudio = std::vector<uint8_t>(320, 0xD5);
};


}  // namespace

TEST_F(PanePlayerTest, OperationsBeforeOpenAndInTheWrongState) {
  PanePlayer pane;
  EXPECT_EQ(kResultWrongState, pane.stop());
  EXPECT_EQ(kResultWrongState, pane.soundOn());
  EXPECT_EQ(kResultWrongState, pane.soundOff());
  ASSERT_EQ(0, pane.open());
  EXPECT_EQ(2, pane.mode());
  EXPECT_EQ(0, pane.open());  // open already
  DecodingPlayer& player = pane.decoding();
  EXPECT_EQ(kResultWrongState, player.pause());  // stopped
  EXPECT_EQ(0, pane.stop());                     // nothing to stop
  const struct {
    const char* pszStep;
    std::function<int32_t()> step;
    int32_t iResult;
    int32_t iState;
  } kSteps[] = {
      {"play", [&] { return player.play(); }, 0, DecodingPlayer::kPlaying},
      {"pause", [&] { return player.pause(); }, 0, DecodingPlayer::kPaused},
      {"pause again", [&] { return player.pause(); }, kResultWrongState, DecodingPlayer::kPaused},
      {"play from pause", [&] { return player.play(); }, 0, DecodingPlayer::kPlaying},
      {"stop", [&] { return player.stop(); }, 0, DecodingPlayer::kStopped},
      {"play from stop", [&] { return player.play(); }, 0, DecodingPlayer::kPlaying},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(s.iResult, s.step()) << s.pszStep;
    EXPECT_EQ(s.iState, player.state()) << s.pszStep;
  }
  player.close();
  EXPECT_FALSE(player.isVideoOpen());
  EXPECT_EQ(DecodingPlayer::kStopped, player.state());
}

TEST_F(PanePlayerTest, FramesAreRoutedByMediumAndState) {
  PanePlayer pane;
  ASSERT_EQ(0, pane.open());
  DecodingPlayer& player = pane.decoding();
  AVData video, audio, packets, other;
  // Stopped: video is dropped but its size remembered; audio is dropped.
  EXPECT_EQ(0, player.inputFrame(Video(video, 0)));
  EXPECT_EQ(176, player.lastWidth());
  EXPECT_TRUE(player.video().isQueueEmpty());
  ASSERT_EQ(0, pane.soundOn());
  EXPECT_EQ(0, player.inputFrame(Audio(audio)));
  EXPECT_TRUE(player.audio().isEmpty());
  // Wrong kinds.
  Video(packets, 0).payloadKind = kPayloadTransportPackets;
  EXPECT_EQ(kResultUnsupportedFormat, player.inputFrame(packets));
  Audio(other).mediaType = 3;
  EXPECT_EQ(kResultUnsupportedFormat, player.inputFrame(other));
  // Sound on twice opens the output once.
  EXPECT_EQ(0, pane.soundOn());
  EXPECT_EQ(1, m_pBackend->OpenCount("default"));
  // Playing with sound off: audio still dropped.
  ASSERT_EQ(0, pane.soundOff());
  ASSERT_EQ(0, player.play());
  EXPECT_EQ(0, player.inputFrame(Audio(audio)));
  EXPECT_TRUE(player.audio().isEmpty());
  ASSERT_EQ(0, pane.soundOn());
  player.audio().pause();  // keep what is pushed in the buffer
  EXPECT_EQ(0, player.inputFrame(Audio(audio)));
  EXPECT_EQ(640u, player.audio().bufferedBytes());
  player.close();
}

TEST_F(PanePlayerTest, PlayingPaneDecodesOnThePool) {
  ASSERT_EQ(50u, m_vecUnits.size());
  PanePlayer pane;
  std::atomic<int> iPictures{0};
  pane.setDecodeCallBack(reinterpret_cast<uintptr_t>(&iPictures), &PanePlayerTest::countPicture, nullptr);
  ASSERT_EQ(0, pane.open());
  DecodingPlayer& player = pane.decoding();
  ASSERT_EQ(0, player.play());
  for (std::size_t i = 0; i < m_vecUnits.size(); ++i) {
    AVData frame;
    ASSERT_TRUE(WaitUntil([&] { return !player.video().isQueueFull(); }));
    ASSERT_EQ(0, player.inputFrame(Video(frame, i)));
  }
  ASSERT_TRUE(WaitUntil([&] { return iPictures.load() == 50; })) << iPictures.load();
  EXPECT_EQ(50, player.video().getLastFrameSequence());
  player.close();
}
