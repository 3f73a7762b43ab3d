#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "PlaybackClock.h"

using namespace LumiraView;

namespace {

// A clock on a hand-driven local time.
class PlaybackClockTest : public ::testing::Test {
 protected:
  int64_t m_llNow = 1'000'000'000;
  PlaybackClock m_clock{[this] { return m_llNow; }};

  // Gives frames k = 0..count-1 stamped k x spacing, each arriving `arrival(k)` after the first.
  void feed(int count, int64_t llSpacing, const std::function<int64_t(int)>& arrival, bool bRealTime = true) {
    int64_t llStart = m_llNow;
    for (int k = 0; k < count; ++k) {
      m_llNow = llStart + arrival(k);
      m_clock.input(k * llSpacing, bRealTime);
    }
  }
};

struct SpacingCase {
  const char* pszName;
  int32_t iRate;
  int64_t llSpacingUs;  // between presentation times of frames 40 ms apart
};

class PlaybackClockSpacing : public ::testing::TestWithParam<SpacingCase> {};

}  // namespace

TEST_P(PlaybackClockSpacing, FramesFortyMillisecondsApartArePresentedAtTheRate) {
  int64_t llNow = 5'000'000;
  PlaybackClock clock([&] { return llNow; });
  clock.setRate(GetParam().iRate);
  clock.input(0, false);
  for (int k = 1; k < 30; ++k) {
    EXPECT_EQ(GetParam().llSpacingUs, clock.presentationTime(k * 40'000) - clock.presentationTime((k - 1) * 40'000))
        << k;
  }
  EXPECT_EQ(5'000'000, clock.presentationTime(0));
}

INSTANTIATE_TEST_SUITE_P(Rates, PlaybackClockSpacing,
                         ::testing::Values(SpacingCase{"RealTime", 1000, 40'000},
                                           SpacingCase{"DoubleSpeed", 500, 20'000},
                                           SpacingCase{"HalfSpeed", 2000, 80'000},
                                           SpacingCase{"RateBelow32Ignored", 31, 40'000},
                                           SpacingCase{"RateAbove32000Ignored", 32'001, 40'000}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(PlaybackClockTest, FramesOnTimeAreNotLateAndOneBehindIs) {
  EXPECT_FALSE(m_clock.input(0, false));
  m_llNow += 40'000;
  EXPECT_FALSE(m_clock.input(40'000, false));  // exactly on time
  m_llNow += 50'000;
  EXPECT_TRUE(m_clock.input(80'000, false));  // 10 ms behind
}

TEST_F(PlaybackClockTest, LatenessMedianOfTheLastThreeAndLatencyRaiseShrinksThem) {
  m_clock.input(0, false);
  const int64_t aLate[] = {30'000, 10'000, 20'000};
  for (int k = 0; k < 3; ++k) {
    m_llNow = 1'000'000'000 + (k + 1) * 40'000 + aLate[k];
    EXPECT_TRUE(m_clock.input((k + 1) * 40'000, false));
  }
  EXPECT_EQ(20'000, m_clock.medianLateness());
  m_clock.increaseLatency(15'000);
  EXPECT_EQ(15'000, m_clock.latency());
  // 30,000 15,000 and 10,000 - 15,000 (gone): the median of 15,000, 0 and 5,000.
  EXPECT_EQ(5'000, m_clock.medianLateness());
  m_clock.increaseLatency(5'000);  // never lowers
  EXPECT_EQ(15'000, m_clock.latency());
}

TEST_F(PlaybackClockTest, PauseMovesThePresentationLaterByItsLength) {
  m_clock.input(0, false);
  int64_t llBefore = m_clock.presentationTime(400'000);
  m_clock.pause();
  m_llNow += 1'500'000;
  m_clock.resume();
  EXPECT_EQ(llBefore + 1'500'000, m_clock.presentationTime(400'000));
}

TEST_F(PlaybackClockTest, RateChangeKeepsTheLastPresentedFrameInPlace) {
  m_clock.input(0, false);
  m_clock.setPresented(400'000, m_llNow);
  int64_t llPresented = m_clock.presentationTime(400'000);
  m_clock.setRate(500);
  EXPECT_EQ(llPresented, m_clock.presentationTime(400'000));
  EXPECT_EQ(20'000, m_clock.presentationTime(440'000) - m_clock.presentationTime(400'000));
}

TEST_F(PlaybackClockTest, ResetStopsButKeepsTheLatency) {
  m_clock.input(0, true);
  m_clock.increaseLatency(200'000);
  m_clock.reset();
  EXPECT_FALSE(m_clock.isRunning());
  EXPECT_EQ(200'000, m_clock.latency());
  m_llNow += 9'000'000;
  m_clock.input(7'000'000, true);  // restarts on this frame
  EXPECT_TRUE(m_clock.isRunning());
  EXPECT_EQ(m_llNow + 200'000, m_clock.presentationTime(7'000'000));
}

TEST_F(PlaybackClockTest, OffsetFollowsFramesThatArriveSteadilyLate) {
  // After the first frame every frame arrives 60 ms after its stamp would have it: the mean offset
  // moves towards +60 ms, so the late frames are planned around their arrival instead of in the past.
  feed(60, 200'000, [](int k) { return k == 0 ? 0 : k * 200'000 + 60'000; });
  EXPECT_GT(m_clock.offsetMean(), 50'000);
  EXPECT_LE(m_clock.offsetMean(), 60'000);
}

TEST_F(PlaybackClockTest, SamplingStopsWhenTheFirstOffsetIsFarBehind) {
  m_clock.input(0, true);
  m_llNow += 300'000;
  m_clock.input(2'000'000, true);  // stamps run 1.7 s ahead of the local clock
  EXPECT_EQ(0, m_clock.offsetMean());
  m_llNow += 300'000;
  m_clock.input(2'040'000, true);
  EXPECT_EQ(0, m_clock.offsetMean());  // no sampling any more
}

TEST_F(PlaybackClockTest, LatencyHalvesAfterAMinuteOfEarlyFrames) {
  m_clock.increaseLatency(400'000);
  // Frames on time are 400 ms early against the latency: a whole minute of them.
  feed(1'500, 40'000, [](int k) { return int64_t{k} * 40'000; });
  int64_t llStart = m_llNow;
  std::vector<int64_t> vecLatency;
  for (int k = 1; k <= 25; ++k) {
    m_llNow = llStart + k * 40'000;
    m_clock.input(1'500 * 40'000 + k * 40'000, true);
    vecLatency.push_back(m_clock.latency());
  }
  EXPECT_EQ(390'000, vecLatency.front());
  EXPECT_EQ(200'000, vecLatency.back());
  for (std::size_t i = 1; i < vecLatency.size(); ++i) EXPECT_LE(vecLatency[i], vecLatency[i - 1]);
}
