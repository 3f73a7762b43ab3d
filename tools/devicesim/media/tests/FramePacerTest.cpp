#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CFramePacer.h"

namespace {

using namespace DeviceSimMedia;
using namespace std::chrono_literals;
using Clock = CFramePacer::Clock;

constexpr uint64_t kStartMs = 1767225600000;

TEST(FramePacer, RealTimeWaitsForEachFrameTime) {
  CFramePacer pacer(ePacing::RealTime);
  const auto start = Clock::now();
  for (uint64_t i = 0; i < 6; ++i) pacer.WaitUntilDue(kStartMs + 40 * i);
  // Five intervals of 40 ms at least; no upper bound, a loaded machine may sleep longer.
  EXPECT_GE(Clock::now() - start, 195ms);
}

TEST(FramePacer, AsFastAsPossibleNeverWaits) {
  CFramePacer pacer(ePacing::AsFastAsPossible);
  const auto start = Clock::now();
  for (uint64_t i = 0; i < 10000; ++i) pacer.WaitUntilDue(kStartMs + 40 * i);
  // 400 s of stream time; a minute would mean it waited for the frames, not a loaded machine.
  EXPECT_LT(Clock::now() - start, 60s);
}

// A clock that moves only when the test moves it, so that no stall of a loaded machine counts as
// the stream falling behind.
class CFramePacerClockTest : public ::testing::Test {
 protected:
  void Drive(CFramePacer& pacer) {
    pacer.SetClock([this] { return m_now; });
  }
  Clock::time_point m_now = Clock::time_point{} + 1h;
};

TEST_F(CFramePacerClockTest, DueTimesFollowSpeedAndReanchorOnJumps) {
  CFramePacer pacer(ePacing::RealTime, 4.0);
  Drive(pacer);
  const auto first = pacer.DueTime(kStartMs);
  // At four times the speed 400 ms of stream are due 100 ms later.
  EXPECT_EQ(pacer.DueTime(kStartMs + 400) - first, 100ms);
  // A gap of more than two seconds (between recordings) plays on at once instead of waiting.
  m_now += 30ms;
  EXPECT_EQ(m_now, pacer.DueTime(kStartMs + 400 + CFramePacer::kGapMs + 1000));
  // Going back in time (a seek) re-anchors as well.
  m_now += 30ms;
  EXPECT_EQ(m_now, pacer.DueTime(kStartMs));
  // A refused speed keeps the pace and the reference.
  pacer.SetSpeed(0.0);
  EXPECT_EQ(pacer.DueTime(kStartMs + 400) - m_now, 100ms);
  // A new speed counts from the next frame on.
  pacer.SetSpeed(1.0);
  m_now += 10ms;
  const auto anchor = pacer.DueTime(kStartMs + 1000);
  EXPECT_EQ(m_now, anchor);
  EXPECT_EQ(pacer.DueTime(kStartMs + 1040) - anchor, 40ms);
}

TEST_F(CFramePacerClockTest, FallenBehindGoesOnWithoutABurst) {
  CFramePacer pacer(ePacing::RealTime);
  Drive(pacer);
  pacer.DueTime(kStartMs);
  // Within kLagMs behind, the frame keeps its own time.
  m_now += std::chrono::milliseconds(CFramePacer::kLagMs);
  EXPECT_EQ(m_now - std::chrono::milliseconds(CFramePacer::kLagMs - 40), pacer.DueTime(kStartMs + 40));
  m_now += 200ms;
  // The frame 80 ms on is due now, and the one after it 40 ms later, not at once.
  const auto due = pacer.DueTime(kStartMs + 80);
  EXPECT_EQ(m_now, due);
  EXPECT_EQ(pacer.DueTime(kStartMs + 120) - due, 40ms);
}

TEST(FramePacer, StopFlagEndsTheWait) {
  // A hundredth of real time: the next frame, one second on, would be due in 100 s.
  CFramePacer pacer(ePacing::RealTime, 0.01);
  pacer.DueTime(kStartMs);
  std::atomic<bool> bStop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    bStop = true;
  });
  const auto start = Clock::now();
  EXPECT_FALSE(pacer.WaitUntilDue(kStartMs + 1000, &bStop));
  stopper.join();
  // A hang guard: the frame itself would be due only after 100 s.
  EXPECT_LT(Clock::now() - start, 60s);
}

}  // namespace
