/*
 * Drives a PanePlayer from opening to closing, with frames encoded beforehand. Sound goes to a
 * file backend, so no audio device is needed. The tests cover the play state machine, the choice
 * of which frames are queued, dropped or refused, decoding with a callback, and drawing into a
 * registered surface. Decoding runs apart from the test thread, so the counters are atomic and
 * results are awaited with WaitUntil before they are compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "KestoSound.h"
#include "VideoSurface.h"
#include "PanePlayer.h"
#include "ViewerMediaTestSupport.h"
#include "ViewerResult.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Supplies the sound backend and the encoded units that the tests share. Frames from Audio() point
// into m_vecAudio, which is why the bytes live in the fixture and not in the helper.
class PanePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pBackend = std::make_shared<KestoSound::CFileSoundBackend>();
    m_pBackend->AddOutput("default", m_folder.File("out.pcm"));
    KestoSound::SetBackend(m_pBackend);
    m_vecUnits = EncodedUnits(176, 144);
  }
  // The backend is set through a free function, not on the player, so it is taken out again before
  // the next test installs its own.
  void TearDown() override { KestoSound::SetBackend(nullptr); }

  // The sequence number is i + 1, so after n frames pushed in order the last sequence equals n.
  // Timestamps advance by 40,000 microseconds, which is 25 pictures a second.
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
  // Static because the player takes a plain function pointer. The counter's address travels
  // through userValue, so the counter must exist for as long as pictures can arrive.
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
  // Until open() has been called, all three of these operations answer kResultWrongState.
  EXPECT_EQ(kResultWrongState, pane.stop());
  EXPECT_EQ(kResultWrongState, pane.soundOn());
  EXPECT_EQ(kResultWrongState, pane.soundOff());
  ASSERT_EQ(0, pane.open());
  EXPECT_EQ(2, pane.mode());
  EXPECT_EQ(0, pane.open());  // open already
  DecodingPlayer& player = pane.decoding();
  EXPECT_EQ(kResultWrongState, player.pause());  // stopped
  EXPECT_EQ(0, pane.stop());                     // nothing to stop
  // The steps form one sequence: each starts in the state the previous one left, so they cannot be
  // reordered or run alone. A refused step, such as the second pause, must leave the state as it
  // was.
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
    // The step runs inside this comparison, so the state must be checked after it.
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
  // inputFrame() answers 0 for a dropped frame as well, so only the empty queue shows that nothing
  // was kept.
  EXPECT_TRUE(player.video().isQueueEmpty());
  ASSERT_EQ(0, pane.soundOn());
  EXPECT_EQ(0, player.inputFrame(Audio(audio)));
  // Sound is on here, but the player is stopped: audio needs both sound on and the playing state
  // to reach the buffer.
  EXPECT_TRUE(player.audio().isEmpty());
  // Wrong kinds.
  Video(packets, 0).payloadKind = kPayloadTransportPackets;
  EXPECT_EQ(kResultUnsupportedFormat, player.inputFrame(packets));
  // 3 is neither of the media used in these tests, and it is refused with an error instead of
  // being dropped silently.
  Audio(other).mediaType = 3;
  EXPECT_EQ(kResultUnsupportedFormat, player.inputFrame(other));
  // Sound on twice opens the output once.
  EXPECT_EQ(0, pane.soundOn());
  EXPECT_EQ(1, m_pBackend->OpenCount("default"));
  // Playing with sound off: audio still dropped.
  ASSERT_EQ(0, pane.soundOff());
  ASSERT_EQ(0, player.play());
  EXPECT_EQ(0, player.inputFrame(Audio(audio)));
  // The opposite half of the rule: playing, but with sound off.
  EXPECT_TRUE(player.audio().isEmpty());
  ASSERT_EQ(0, pane.soundOn());
  player.audio().pause();  // keep what is pushed in the buffer
  EXPECT_EQ(0, player.inputFrame(Audio(audio)));
  // G.711 uses one byte per sample and decodes to 16-bit PCM, so 320 bytes in become 640 in the
  // buffer.
  EXPECT_EQ(640u, player.audio().bufferedBytes());
  player.close();
}

TEST_F(PanePlayerTest, PlayingPaneDecodesOnThePool) {
  // The counts below are written as 50, so a change in the encoded material is caught here first.
  ASSERT_EQ(50u, m_vecUnits.size());
  PanePlayer pane;
  std::atomic<int> iPictures{0};
  pane.setDecodeCallBack(reinterpret_cast<uintptr_t>(&iPictures), &PanePlayerTest::countPicture, nullptr);
  ASSERT_EQ(0, pane.open());
  DecodingPlayer& player = pane.decoding();
  ASSERT_EQ(0, player.play());
  for (std::size_t i = 0; i < m_vecUnits.size(); ++i) {
    AVData frame;
    // Waits for room before each push, so the test does not depend on how a full queue treats a
    // frame.
    ASSERT_TRUE(WaitUntil([&] { return !player.video().isQueueFull(); }));
    ASSERT_EQ(0, player.inputFrame(Video(frame, i)));
  }
  // Each pushed unit has to yield one picture, the last one included, without a further frame to
  // push it out.
  ASSERT_TRUE(WaitUntil([&] { return iPictures.load() == 50; })) << iPictures.load();
  EXPECT_EQ(50, player.video().getLastFrameSequence());
  // The pane is declared before iPictures and so is destroyed after it; closing here happens while
  // the counter the callback writes to still exists.
  player.close();
}

TEST_F(PanePlayerTest, CameraSamplesAreDrawnIntoThePaneWithItsDrawCallback) {
  // The sink can be called from another thread, so the list of sizes is filled under the mutex.
  struct Presented {
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> vecSizes;
  } presented;
  const VideoSurfaceSink sink{[](void* pContext, const VideoSurfaceFrame* pFrame) {
                                auto* pLog = static_cast<Presented*>(pContext);
                                {
                                  std::lock_guard<std::mutex> lock(pLog->mutex);
                                  pLog->vecSizes.emplace_back(pFrame->nWidth, pFrame->nHeight);
                                }
                                // Hands the frame back once its size has been noted; after this
                                // call the sink does not touch pFrame. It runs outside the lock.
                                pFrame->pfnRelease(pFrame->pOpaque);
                              },
                              [](void*) {}};
  const VideoSurfaceHandle hSurface = VideoSurface_Register(&sink, &presented);
  ASSERT_NE(VIDEOSURFACE_NONE, hSurface);
  std::atomic<int> iPainted{0};
  {
    // The pane lives in an inner block so that it is gone before the surface it draws to is
    // unregistered, and before the recorded sizes are read.
    PanePlayer pane;
    pane.setWindow(hSurface);
    // Twice the picture's 176x144 in both directions; together with stretching this makes the
    // presented size differ from the decoded one.
    pane.setDisplayRect(0, 0, 352, 288);
    pane.setStretch(true);
    // The callback counts only if it sees the picture at its own size and gets back the value 4
    // given at registration, so one number covers the canvas and the passing of arguments.
    pane.setDrawFunc(reinterpret_cast<uintptr_t>(&iPainted),
                     [](uintptr_t userValue, DrawCanvas* pCanvas, int32_t value) {
                       // Unscaled: the canvas is the picture.
                       if (pCanvas->width == 176 && pCanvas->height == 144 && value == 4) {
                         ++*reinterpret_cast<std::atomic<int>*>(userValue);
                       }
                     },
                     4);
    ASSERT_EQ(0, pane.open());
    DecodingPlayer& player = pane.decoding();
    MediaSample packets;
    packets.payloadKind = kPayloadTransportPackets;
    packets.mediaType = kMediaVideo;
    // A MediaSample of the wrong payload kind is refused even though the player is not yet
    // playing.
    EXPECT_EQ(kResultUnsupportedFormat, player.inputFrame(packets));
    ASSERT_EQ(0, player.play());
    for (std::size_t i = 0; i < 10; ++i) {
      MediaSample sample;
      ASSERT_TRUE(sample.setData(m_vecUnits[i].vecBytes.data(), static_cast<uint32_t>(m_vecUnits[i].vecBytes.size())));
      sample.payloadKind = kPayloadElementary;
      sample.mediaType = kMediaVideo;
      sample.codecId = kCodecH264B;
      sample.frameKind = m_vecUnits[i].bKey ? kFrameKey : kFramePredicted;
      // This field supplies the frame sequence: ten samples numbered from 1 give the 10 expected
      // from getLastFrameSequence().
      sample.sourceWord = static_cast<uint32_t>(i + 1);
      sample.timestamp = i * 40'000;
      sample.width = 176;
      sample.height = 144;
      ASSERT_TRUE(WaitUntil([&] { return !player.video().isQueueFull(); }));
      // The player copies the frame: the sample may go at once.
      ASSERT_EQ(0, player.inputFrame(sample));
    }
    ASSERT_TRUE(WaitUntil([&] { return iPainted.load() == 10; })) << iPainted.load();
    EXPECT_EQ(10, player.video().getLastFrameSequence());
    player.close();
  }
  VideoSurface_Unregister(hSurface);
  // One presentation for each picture. The list can be read without the mutex here because the
  // pane has been closed and destroyed and the surface unregistered.
  ASSERT_EQ(10u, presented.vecSizes.size());
  // The surface receives the stretched size, while the draw callback above worked on the unscaled
  // 176x144 picture.
  EXPECT_EQ(std::make_pair(352, 288), presented.vecSizes.back());
}
