/*
 * Checks which frames the player's queue takes, drops or clears, how the timestamp clock paces
 * them, and what the speed and picture settings give back. In the queue and clock tests the time
 * comes from a lambda over a variable, so a test moves it by adding microseconds and never sleeps.
 * push() numbers and queues one frame, and the test then reads the queue, the time until due or
 * the clock. decodeOne() serves to take frames off the queue. Switching real time on or changing
 * direction empties the queue, so tests that need their frames do this first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "H264VideoPlayer.h"
#include "ViewerMediaTestSupport.h"
#include "ViewerResult.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// A player on a hand-driven clock; frames carry a few dummy bytes (nothing here decodes).
class VideoPlayerQueue : public ::testing::Test {
 protected:
  // In microseconds. Declared before the player, so the clock already has its value while the
  // player is being constructed.
  int64_t m_llNow = 2'000'000'000;
  H264VideoPlayer m_player{[this] { return m_llNow; }};
  std::vector<uint8_t> m_vecBytes = std::vector<uint8_t>(100, 0x11);
  uint32_t m_dwSequence = 1;

  // Returns what inputFrame() says. A 0 does not prove that the frame was queued: one dropped
  // while waiting for a key frame also gives 0, so the tests check the queue as well. A refused
  // frame uses up its sequence number too.
  int32_t push(bool bKey, uint64_t qwTimestampUs, int32_t codecId = kCodecH264B) {
    AVData frame;
    FillFrame(frame, m_vecBytes, bKey, m_dwSequence++, qwTimestampUs, codecId);
    return m_player.inputFrame(frame);
  }
};

}  // namespace

TEST_F(VideoPlayerQueue, RealTimeFromOffClearsAndSetsNinetyButNotAgain) {
  m_player.setQueueCapacity(10);
  ASSERT_EQ(0, push(true, 0));
  ASSERT_EQ(0, push(false, 40'000));
  m_player.setRealTime(true);
  EXPECT_TRUE(m_player.isQueueEmpty());
  EXPECT_EQ(90u, m_player.queueCapacity());
  ASSERT_EQ(0, push(true, 80'000));
  m_player.setRealTime(true);
  EXPECT_EQ(1u, m_player.queuedFrames());
}

TEST_F(VideoPlayerQueue, CapacityLimitsAndShrinkClears) {
  const struct {
    int32_t iAsked;
    uint32_t dwCapacity;
  } kCases[] = {{1, 2}, {5, 5}, {400'000, 300'000}, {0, 300'000}, {-3, 300'000}};
  // 1 is raised to 2 and 400,000 cut to 300,000, where 0 and -3 then leave it. The 400,000 asked
  // for below is cut the same way and so equals the current capacity.
  for (const auto& c : kCases) {
    m_player.setQueueCapacity(c.iAsked);
    EXPECT_EQ(c.dwCapacity, m_player.queueCapacity()) << c.iAsked;
  }
  ASSERT_EQ(0, push(true, 0));
  m_player.setQueueCapacity(400'000);  // not smaller: keeps the frame
  EXPECT_EQ(1u, m_player.queuedFrames());
  // Shrinking clears the queue even though its single frame would fit into 3.
  m_player.setQueueCapacity(3);
  EXPECT_TRUE(m_player.isQueueEmpty());
}

TEST_F(VideoPlayerQueue, AfterResetPredictedFramesWaitForAKeyFrame) {
  m_player.setQueueCapacity(10);
  m_player.resetQueue();
  EXPECT_EQ(0, push(false, 0));
  EXPECT_EQ(0, push(false, 40'000));
  EXPECT_TRUE(m_player.isQueueEmpty());
  EXPECT_EQ(0, push(true, 80'000));
  EXPECT_EQ(0, push(false, 120'000));
  EXPECT_EQ(2u, m_player.queuedFrames());
}

TEST_F(VideoPlayerQueue, OverflowDropsAndWaitsForTheNextKeyFrame) {
  m_player.setQueueCapacity(2);
  m_player.setWaitKeyFrameOnOverflow(true);
  ASSERT_EQ(0, push(true, 0));
  ASSERT_EQ(0, push(false, 40'000));
  EXPECT_TRUE(m_player.isQueueFull());
  EXPECT_EQ(kResultQueueFull, push(false, 80'000));
  m_player.decodeOne();  // room again; the H.264 decode of dummy bytes gives no picture
  m_player.decodeOne();
  // Both queued frames are gone and there is room, yet the wait set off by the overflow lasts
  // until a key frame arrives.
  EXPECT_EQ(0, push(false, 120'000));  // dropped: waits for a key frame
  EXPECT_TRUE(m_player.isQueueEmpty());
  EXPECT_EQ(0, push(true, 160'000));
  EXPECT_EQ(1u, m_player.queuedFrames());
}

TEST_F(VideoPlayerQueue, OverflowWithoutKeyWaitKeepsTakingPredictedFrames) {
  m_player.setQueueCapacity(2);
  ASSERT_EQ(0, push(true, 0));
  ASSERT_EQ(0, push(false, 40'000));
  EXPECT_EQ(kResultQueueFull, push(false, 80'000));
  m_player.decodeOne();
  EXPECT_EQ(0, push(false, 120'000));
  EXPECT_EQ(2u, m_player.queuedFrames());
}

TEST_F(VideoPlayerQueue, OtherCodecsAreQueuedAndConsumedWithoutPicture) {
  m_player.setQueueCapacity(10);
  ASSERT_EQ(0, m_player.open());
  ASSERT_EQ(0, push(true, 0, kCodecMpeg4));
  ASSERT_EQ(0, push(true, 0, kCodecG711A));
  // The player is open, so false here comes from the codec and not from a closed player. The frame
  // still leaves the queue.
  EXPECT_FALSE(m_player.decodeOne());
  EXPECT_FALSE(m_player.decodeOne());
  EXPECT_TRUE(m_player.isQueueEmpty());
  EXPECT_EQ(-1, m_player.getLastFrameSequence());
}

TEST_F(VideoPlayerQueue, MaxDelayOutsideRealTimeSizesTheQueueFromTheFrameRate) {
  m_player.setMaxDelay(2000);
  // The capacity is read after a frame has come in, as the calculation needs its frame rate.
  ASSERT_EQ(0, push(true, 0));  // 25 fps x 2 s
  EXPECT_EQ(50u, m_player.queueCapacity());
  m_player.setMaxDelay(6000);
  EXPECT_EQ(5000, m_player.getMaxDelay());
}

TEST_F(VideoPlayerQueue, MaxDelayInRealTimeSizesQueueAndWindowAndZeroTurnsPacingOff) {
  m_player.setRealTime(true);
  m_player.setTimestampPacing(true);
  m_player.setMaxDelay(1000);
  // (90 / 30) x 1000 = 3000 < 1000 x 9: capacity 1000 x 270 / 1000; window 1000 / 1000 x 10 + 10.
  EXPECT_EQ(270u, m_player.queueCapacity());
  EXPECT_EQ(20, m_player.clock().averagingWindow());
  ASSERT_EQ(0, push(true, 0));
  ASSERT_EQ(0, push(false, 40'000));
  EXPECT_EQ(0, m_player.timeUntilDue());
  m_player.decodeOne();
  EXPECT_EQ(40, m_player.timeUntilDue());  // 25 fps: the next frame 40 ms later
  // The clock counts microseconds and timeUntilDue() milliseconds: 30,000 us passed leave 40 - 30
  // = 10 ms.
  m_llNow += 30'000;
  EXPECT_EQ(10, m_player.timeUntilDue());
  m_player.setMaxDelay(0);
  EXPECT_EQ(0, m_player.timeUntilDue());  // pacing off: shown when decoded
}

TEST_F(VideoPlayerQueue, WithoutTimestampPacingEveryFrameIsDueAtOnce) {
  m_player.setRealTime(true);
  // -1 means that nothing is queued, 0 that the front frame is due now.
  EXPECT_EQ(-1, m_player.timeUntilDue());
  ASSERT_EQ(0, push(true, 0));
  ASSERT_EQ(0, push(false, 5'000'000));
  EXPECT_EQ(0, m_player.timeUntilDue());
  EXPECT_FALSE(m_player.clock().isRunning());
}

TEST(VideoPlayerLatency, LateFramesRaiseTheLatencyUpToTheMaximumDelay) {
  const struct {
    int32_t iMaxDelayMs;
    int64_t llLatencyUs;
  } kCases[] = {{1000, 100'000}, {50, 50'000}};
  for (const auto& c : kCases) {
    int64_t llNow = 3'000'000'000;
    H264VideoPlayer player([&] { return llNow; });
    player.setRealTime(true);
    player.setTimestampPacing(true);
    player.setMaxDelay(c.iMaxDelayMs);
    std::vector<uint8_t> vecBytes(10, 0);
    const int64_t llStart = llNow;
    // The first frame on time, two 100 ms late: the median of the last three is then 100 ms.
    for (int k = 0; k < 3; ++k) {
      // The third frame is stamped 80,000 but arrives at 180,000 after the start, so it is 100,000
      // late. The median of 0, 100,000 and 100,000 is 100,000, which a maximum delay of 50 ms
      // limits to 50,000. After two frames the latency is still 0.
      llNow = llStart + k * 40'000 + (k == 0 ? 0 : 100'000);
      AVData frame;
      FillFrame(frame, vecBytes, k == 0, k + 1, k * 40'000);
      ASSERT_EQ(0, player.inputFrame(frame));
      if (k == 1) {
        EXPECT_EQ(0, player.latencyUs());
      }
    }
    EXPECT_EQ(c.llLatencyUs, player.latencyUs()) << c.iMaxDelayMs;
  }
}

namespace {

struct JumpCase {
  const char* pszName;
  // Judged against the fifth frame's stamp, 10,000,000 + 4 x 40,000 = 10,160,000. A step of
  // exactly 3,500,000 keeps the clock, one microsecond more restarts it, and so does a step back.
  int64_t llNextTimestamp;
  uint32_t dwSequenceSkip;  // 0: the next sequence number
  bool bResets;
};

// The base fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in Test a second time.
class VideoPlayerJump : public VideoPlayerQueue, public ::testing::WithParamInterface<JumpCase> {};

}  // namespace

TEST_P(VideoPlayerJump, RealTimeClockRestartsOnJumpsAndGaps) {
  const JumpCase& c = GetParam();
  m_player.setRealTime(true);
  m_player.setTimestampPacing(true);
  m_player.setMaxDelay(1000);
  for (int k = 0; k < 5; ++k) ASSERT_EQ(0, push(k == 0, 10'000'000 + k * 40'000));
  // The five frames had numbers 1 to 5, so a skip of 3 makes the next one 9 instead of 6.
  m_dwSequence += c.dwSequenceSkip;
  ASSERT_EQ(0, push(false, static_cast<uint64_t>(c.llNextTimestamp)));
  EXPECT_TRUE(m_player.clock().isRunning());
  if (c.bResets) {
    EXPECT_EQ(c.llNextTimestamp, m_player.clock().baseTimestamp());
    // The five frames queued before are shown spaced, not by their stamps.
    EXPECT_EQ(5, m_player.catchUpFrames());
    m_player.decodeOne();
    EXPECT_EQ(4, m_player.catchUpFrames());
    EXPECT_EQ(20, m_player.timeUntilDue());  // the minimum spacing after the last decode
    // Four more decodes use up the old frames; the frame that caused the restart is still queued
    // behind them.
    for (int k = 0; k < 4; ++k) m_player.decodeOne();
    EXPECT_EQ(0, m_player.catchUpFrames());
  } else {
    EXPECT_EQ(10'000'000, m_player.clock().baseTimestamp());
    EXPECT_EQ(0, m_player.catchUpFrames());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoPlayerJump,
    ::testing::Values(JumpCase{"NextFrame", 10'200'000, 0, false},
                      JumpCase{"ForwardJustUnder3500ms", 10'160'000 + 3'500'000, 0, false},
                      JumpCase{"ForwardOver3500ms", 10'160'000 + 3'500'001, 0, true},
                      JumpCase{"Backwards", 10'100'000, 0, true},
                      JumpCase{"SequenceGap", 10'200'000, 3, true}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(VideoPlayerQueue, ReverseClearsWaitsForKeyAndMirrorsTimestamps) {
  m_player.setRealTime(true);
  m_player.setTimestampPacing(true);
  m_player.setMaxDelay(1000);
  ASSERT_EQ(0, push(true, 20'000'000));
  m_player.setReverse(true);
  EXPECT_TRUE(m_player.isQueueEmpty());
  EXPECT_FALSE(m_player.clock().isRunning());
  EXPECT_EQ(0, push(false, 19'960'000));  // waits for a key frame
  EXPECT_TRUE(m_player.isQueueEmpty());
  ASSERT_EQ(0, push(true, 10'000'000));  // starts the clock
  ASSERT_EQ(0, push(false, 9'960'000));
  // Mirrored around the start: 2 x 10 s - 9.96 s, going forwards, so no restart.
  EXPECT_EQ(10'040'000, m_player.clock().lastInputTimestamp());
  // Taken unmirrored, 9.96 s after 10 s would count as a jump backwards and move the base.
  EXPECT_EQ(10'000'000, m_player.clock().baseTimestamp());
  m_player.setReverse(true);  // unchanged: keeps the queue
  EXPECT_EQ(2u, m_player.queuedFrames());
}

TEST_F(VideoPlayerQueue, SpeedChangesTheClockRateWithinItsBounds) {
  const struct {
    float fSpeed;
    int32_t iRate;
  } kCases[] = {{2.0f, 500}, {0.5f, 2000}, {0.0f, 2000}, {64.0f, 2000}, {1.0f, 1000}};
  // The rate is 1000 / speed. The order matters: 0 and 64 are out of bounds and leave the 2000 set
  // by 0.5, although getSpeed() returns them as given.
  for (const auto& c : kCases) {
    m_player.setSpeed(c.fSpeed);
    EXPECT_EQ(c.fSpeed, m_player.getSpeed());
    EXPECT_EQ(c.iRate, m_player.clock().rate()) << c.fSpeed;
  }
}

TEST(PictureSettings, StoredAndDerivedValues) {
  // Brightness and contrast are value / 50. Saturation is the same up to 50 and then 1 + (value -
  // 50) / 25, so 75 gives 2.0. Hue turns 3.6 degrees per step from 50, wrapped into a full circle:
  // 49 gives -3.6, which becomes 356. A value outside 0 to 100 reads back as the neutral 50, even
  // right after 100.
  const struct {
    int32_t iGiven;
    int32_t iRead;
    int32_t iHueDegrees;
    double dSaturation;
    double dFactor;  // brightness and contrast
  } kCases[] = {
      {50, 50, 0, 1.0, 1.0},   {0, 0, 180, 0.0, 0.0},   {49, 49, 356, 0.98, 0.98}, {75, 75, 90, 2.0, 1.5},
      {100, 100, 180, 3.0, 2.0}, {101, 50, 0, 1.0, 1.0}, {-1, 50, 0, 1.0, 1.0},
  };
  H264VideoPlayer player;
  for (const auto& c : kCases) {
    player.setBrightness(c.iGiven);
    player.setContrast(c.iGiven);
    player.setHue(c.iGiven);
    player.setSaturation(c.iGiven);
    EXPECT_EQ(c.iRead, player.getBrightness()) << c.iGiven;
    EXPECT_EQ(c.iRead, player.getHue()) << c.iGiven;
    EXPECT_EQ(c.iHueDegrees, player.hueDegrees()) << c.iGiven;
    EXPECT_DOUBLE_EQ(c.dSaturation, player.saturationFactor()) << c.iGiven;
    EXPECT_DOUBLE_EQ(c.dFactor, player.brightnessFactor()) << c.iGiven;
    EXPECT_DOUBLE_EQ(c.dFactor, player.contrastFactor()) << c.iGiven;
  }
  player.resetPicture();
  EXPECT_EQ(50, player.getSaturation());
  EXPECT_EQ(0, player.hueDegrees());
}
