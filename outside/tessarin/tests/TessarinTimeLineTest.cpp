#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CSessionTimeLine.h"

namespace {

constexpr int64_t kStep = 3600;  // one picture at 25 frames a second, in 90 kHz ticks

struct Unit {
  bool bVideo;
  int64_t i64Ticks;
  bool bNewSession = false;  // a reconnection before this unit
};

struct TimeLineCase {
  const char* pszName;
  std::vector<Unit> units;
  std::vector<int64_t> stamps;
};

class TessarinTimeLineTest : public ::testing::TestWithParam<TimeLineCase> {};

TEST_P(TessarinTimeLineTest, StampsFollowTheSourceAndNeverCollapse) {
  const TimeLineCase& c = GetParam();
  CSessionTimeLine timeLine;
  std::vector<int64_t> stamps;
  for (const Unit& unit : c.units) {
    if (unit.bNewSession) timeLine.BeginSession(kStep);
    stamps.push_back(timeLine.Stamp(unit.bVideo, unit.i64Ticks, kStep));
  }
  EXPECT_EQ(c.stamps, stamps);
}

const TimeLineCase kCases[] = {
    {"StartsAtZero", {{true, 1000}, {true, 4600}, {true, 8200}}, {0, 3600, 7200}},
    {"BFramesKeepTheirTime",
     {{true, 0}, {true, 3 * kStep}, {true, kStep}, {true, 2 * kStep}},
     {0, 3 * kStep, kStep, 2 * kStep}},
    {"SmallVideoCorrectionTakenOut", {{true, 0}, {true, 3600}, {true, 3500}}, {0, 3600, 3601}},
    {"EqualVideoStampsMoveOn", {{true, 0}, {true, 0}}, {0, 1}},
    {"AudioNeverGoesBack", {{false, 0}, {false, 720}, {false, 700}}, {0, 720, 721}},
    // Audio anchors the session a second after the video that arrives next (its encoder lags):
    // the video starts at 0 and keeps its steps, where every picture used to land on 0.
    {"TrackBeforeTheFirstUnitKeepsItsSteps",
     {{false, 90000}, {true, 0}, {true, kStep}, {true, 2 * kStep}, {false, 90720}},
     {0, 0, kStep, 2 * kStep, 90720}},
    // The demuxer moves the video to the sender's clock two seconds back: the pictures go on a
    // step apart from the last one.
    {"ClockJumpBackMovesTheLineOn",
     {{true, 0}, {true, kStep}, {true, 2 * kStep}, {true, 2 * kStep - 180000},
      {true, 3 * kStep - 180000}},
     {0, kStep, 2 * kStep, 3 * kStep, 4 * kStep}},
    {"ReconnectionGoesOnAfterTheLatest",
     {{true, 0}, {true, kStep}, {true, 500000, true}, {true, 500000 + kStep}},
     {0, kStep, 2 * kStep, 3 * kStep}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TessarinTimeLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TimeLineCase>& info) {
                           return std::string(info.param.pszName);
                         });

}  // namespace
