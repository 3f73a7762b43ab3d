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
  for (uint64_t i = 0; i < 1000; ++i) pacer.WaitUntilDue(kStartMs + 40 * i);
  // 40 s of stream time; anything near that would be waiting.
  EXPECT_LT(Clock::now() - start, 5s);
}

TEST(FramePacer, DueTimesFollowSpeedAndReanchorOnJumps) {
  CFramePacer pacer(ePacing::RealTime, 4.0);
  const auto first = pacer.DueTime(kStartMs);
  // At four times the speed 400 ms of stream are due 100 ms later.
  EXPECT_EQ(
      std::chrono::duration_cast<std::chrono::milliseconds>(pacer.DueTime(kStartMs + 400) - first),
      100ms);
  // A gap of more than two seconds (between recordings) plays on at once instead of waiting.
  const auto beforeGap = Clock::now();
  const auto afterGap = pacer.DueTime(kStartMs + 400 + CFramePacer::kGapMs + 1000);
  EXPECT_LE(afterGap, Clock::now());
  EXPECT_GE(afterGap, beforeGap);
  // Going back in time (a seek) re-anchors as well.
  const auto afterSeek = pacer.DueTime(kStartMs);
  EXPECT_LE(afterSeek, Clock::now());
  EXPECT_GE(afterSeek, afterGap);
  pacer.SetSpeed(0.0);  // refused
  pacer.SetSpeed(1.0);
  const auto anchor = pacer.DueTime(kStartMs + 1000);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(pacer.DueTime(kStartMs + 1040) -
                                                                  anchor),
            40ms);
}

TEST(FramePacer, FallenBehindGoesOnWithoutABurst) {
  CFramePacer pacer(ePacing::RealTime);
  pacer.DueTime(kStartMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(CFramePacer::kLagMs + 200));
  // The frame 40 ms on is due now, and the one after it 40 ms later, not at once.
  const auto due = pacer.DueTime(kStartMs + 40);
  EXPECT_EQ(
      std::chrono::duration_cast<std::chrono::milliseconds>(pacer.DueTime(kStartMs + 80) - due),
      40ms);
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
  EXPECT_LT(Clock::now() - start, 30s);
}

}  // namespace
