// The pace of recorded pictures on a clock the test moves: when each picture is due at every
// speed, and when the pace starts again.

#include <gtest/gtest.h>

#include "CPlayClock.h"

using MP4Play::CPlayClock;
using std::chrono::milliseconds;

namespace {

const CPlayClock::Clock::time_point kStart{std::chrono::seconds(1000)};

}  // namespace

// Pictures 40 ms apart at every speed step: 2 to that power times as fast.
TEST(PlayClock, EverySpeedPacesPicturesAtItsRate) {
  struct SpeedCase {
    int iStep;
    int64_t i64WallUsPerPicture;  // for 40 ms of media
  };
  const SpeedCase kCases[] = {{-4, 640000}, {-3, 320000}, {-2, 160000}, {-1, 80000}, {0, 40000},
                              {1, 20000},   {2, 10000},   {3, 5000},    {4, 2500},   {9, 2500}};
  for (const SpeedCase& c : kCases) {
    SCOPED_TRACE(c.iStep);
    CPlayClock clock;
    clock.SetSpeed(c.iStep);
    auto now = kStart;
    ASSERT_EQ(kStart, clock.Due(5000, now));  // the first picture anchors the pace
    for (int i = 1; i <= 25; ++i) {
      const auto due = clock.Due(5000 + 40 * i, now);
      EXPECT_EQ(c.i64WallUsPerPicture * i, std::chrono::duration_cast<std::chrono::microseconds>(due - kStart).count())
          << "picture " << i;
      now = due;  // shown on time
    }
  }
}

// A speed change, a step back in media time and a forward jump of more than 5 s start the pace
// again at the picture in hand; a picture more than half a second late too, so that a slow
// machine plays on slower instead of rushing through the pictures it missed.
TEST(PlayClock, ThePaceStartsAgainAtAChangeAJumpOrAfterFallingBehind) {
  CPlayClock clock;
  auto now = kStart;
  ASSERT_EQ(now, clock.Due(0, now));
  EXPECT_EQ(now + milliseconds(400), clock.Due(400, now));

  clock.SetSpeed(1);  // a change: the next picture is due at once, then half as far apart
  now += milliseconds(100);
  EXPECT_EQ(now, clock.Due(440, now));
  EXPECT_EQ(now + milliseconds(20), clock.Due(480, now));
  clock.SetSpeed(1);  // the same speed again changes nothing
  EXPECT_EQ(now + milliseconds(40), clock.Due(520, now));

  now += milliseconds(1);
  EXPECT_EQ(now, clock.Due(100, now)) << "back in media time";
  EXPECT_EQ(now + milliseconds(20), clock.Due(140, now));
  now += milliseconds(1);
  EXPECT_EQ(now, clock.Due(5141, now)) << "more than 5 s forward";
  EXPECT_EQ(now + milliseconds(2500), clock.Due(10141, now)) << "5 s forward keeps the pace";

  // Half a second late is still on the pace; later than that starts it again from now.
  auto late = now + milliseconds(2500) + milliseconds(500);
  EXPECT_EQ(now + milliseconds(2520), clock.Due(10181, late));
  late = now + milliseconds(2540) + milliseconds(501);
  EXPECT_EQ(late, clock.Due(10221, late));
  EXPECT_EQ(late + milliseconds(20), clock.Due(10261, late));

  clock.Reset();
  now = late + milliseconds(7);
  EXPECT_EQ(now, clock.Due(10301, now)) << "after a reset";
}
