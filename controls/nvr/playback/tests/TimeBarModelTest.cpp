#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFakeTimeBarOwner.h"
#include "CTimeBarModel.h"

namespace {

using NvrPlayback::CTimeBarModel;
using NvrPlayback::SDateTimeRecord;
using NvrPlaybackTest::CFakeOwner;

constexpr int32_t kLeft = 39;
constexpr int32_t kTop = 49;

class CTimeBarTest : public ::testing::Test {
 protected:
  CFakeOwner m_owner;
  CTimeBarModel m_bar{m_owner, kLeft, kTop};
  int32_t AtTime(int64_t llTime) const { return m_bar.TimeToPixel(llTime); }
  static constexpr int32_t kOnBarY = kTop + 10;
};

TEST_F(CTimeBarTest, PixelsAndTimesAtEachLevel) {
  struct SCase {
    int32_t iLevel;
    int64_t llSecondsPerFortyPixels;
  };
  // From the whole day (level 5) inwards by "+": 120, 60, 30, 15, 7.5 and 3.75 s per pixel.
  const SCase aCases[] = {{5, 4800}, {4, 2400}, {3, 1200}, {2, 600}, {1, 300}, {0, 150}};
  for (const SCase& c : aCases) {
    while (m_bar.Level() > c.iLevel) m_bar.ZoomIn();
    ASSERT_EQ(c.iLevel, m_bar.Level());
    EXPECT_EQ(m_bar.ViewBegin(), m_bar.PixelToTime(m_bar.BarLeft())) << c.iLevel;
    EXPECT_EQ(m_bar.ViewBegin() + m_bar.Span(), m_bar.PixelToTime(m_bar.BarRight())) << c.iLevel;
    EXPECT_EQ(m_bar.ViewBegin() + c.llSecondsPerFortyPixels, m_bar.PixelToTime(kLeft + 40))
        << c.iLevel;
    EXPECT_EQ(kLeft + 40, m_bar.TimeToPixel(m_bar.ViewBegin() + c.llSecondsPerFortyPixels));
    EXPECT_EQ(kLeft - 5, m_bar.TimeToPixel(m_bar.ViewBegin() - 1));
    EXPECT_EQ(m_bar.BarRight() + 5, m_bar.TimeToPixel(m_bar.ViewBegin() + m_bar.Span() + 1));
  }
  EXPECT_EQ(2700, m_bar.Span());
  EXPECT_EQ(180, CTimeBarModel::LabelIntervalOf(m_bar.Level()));
  m_bar.ZoomIn();  // a sixth "+" changes nothing
  EXPECT_EQ(0, m_bar.Level());
  EXPECT_EQ(3, m_bar.PixelToTime(kLeft + 1));
}

TEST_F(CTimeBarTest, WholeDayScale) {
  const auto ticks = m_bar.ScaleTicks();
  std::vector<CTimeBarModel::STick> labels;
  for (const auto& tick : ticks) {
    if (tick.bLabelled) labels.push_back(tick);
  }
  ASSERT_EQ(13u, labels.size());
  EXPECT_EQ("00:00", labels.front().strLabel);
  EXPECT_EQ(kLeft - 2, labels.front().iLabelX);
  EXPECT_EQ("00:00", labels.back().strLabel);
  EXPECT_EQ(kLeft + 720 - 22, labels.back().iLabelX);
  for (size_t i = 1; i + 1 < labels.size(); ++i) {
    char acText[8];
    std::snprintf(acText, sizeof(acText), "%02d:00", static_cast<int>(2 * i));
    EXPECT_EQ(acText, labels[i].strLabel);
    EXPECT_EQ(kLeft + 60 * static_cast<int32_t>(i), labels[i].x);
    EXPECT_EQ(labels[i].x - 9, labels[i].iLabelX);
  }
  // Small ticks every 15 pixels: 49 ticks from 00:00 to 24:00, every fourth labelled.
  ASSERT_EQ(49u, ticks.size());
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(kLeft + 15 * static_cast<int32_t>(i), ticks[i].x);
    EXPECT_EQ(i % 4 == 0, ticks[i].bLabelled);
  }
}

TEST_F(CTimeBarTest, ZoomAndPagingStayInTheDay) {
  // Level 4 on 12:00-24:00, then "+": the page begin is halved to 06:00.
  m_bar.ZoomIn();
  m_bar.NextPage();
  ASSERT_EQ(43200, m_bar.ViewBegin());
  m_bar.ZoomIn();
  EXPECT_EQ(3, m_bar.Level());
  EXPECT_EQ(21600, m_bar.ViewBegin());
  EXPECT_EQ(21600, m_bar.PageBegin());
  // "-" doubles it again, kept inside the day.
  m_bar.ZoomOut();
  EXPECT_EQ(43200, m_bar.ViewBegin());
  m_bar.ZoomDay();
  EXPECT_EQ(5, m_bar.Level());
  EXPECT_EQ(0, m_bar.ViewBegin());

  // Level 0: ">" by 45 minutes up to 23:15, then nothing; "|<" and ">|".
  while (m_bar.Level() > 0) m_bar.ZoomIn();
  int32_t iPages = 0;
  int64_t llLast = -1;
  while (m_bar.ViewBegin() != llLast) {
    llLast = m_bar.ViewBegin();
    m_bar.NextPage();
    if (m_bar.ViewBegin() != llLast) {
      EXPECT_EQ(llLast + 2700, m_bar.ViewBegin());
      ++iPages;
    }
  }
  EXPECT_EQ(83700, m_bar.ViewBegin());
  EXPECT_EQ(31, iPages);
  m_bar.FirstPage();
  EXPECT_EQ(0, m_bar.ViewBegin());
  m_bar.PreviousPage();
  EXPECT_EQ(0, m_bar.ViewBegin());
  m_bar.LastPage();
  EXPECT_EQ(83700, m_bar.ViewBegin());
  m_bar.PreviousPage();
  EXPECT_EQ(81000, m_bar.ViewBegin());
}

TEST_F(CTimeBarTest, WheelZoomKeepsTheTimeUnderTheMouseInsideTheDay) {
  // Level 3 on 18:00-24:00; zooming out at the right end must end at 24:00, not past it.
  m_bar.ZoomIn();
  m_bar.ZoomIn();
  m_bar.LastPage();
  ASSERT_EQ(64800, m_bar.ViewBegin());
  m_bar.Wheel(-120, m_bar.BarRight() - 10);
  EXPECT_EQ(4, m_bar.Level());
  EXPECT_EQ(86400 - 43200, m_bar.ViewBegin());
  // Zooming in at the middle keeps the time under the mouse where it was.
  const int32_t x = kLeft + 360;
  const int64_t llBefore = m_bar.PixelToTime(x);
  m_bar.Wheel(120, x);
  EXPECT_EQ(3, m_bar.Level());
  EXPECT_NEAR(static_cast<double>(llBefore), static_cast<double>(m_bar.PixelToTime(x)), 30.0);
  // No level past the ends.
  while (m_bar.Level() > 0) m_bar.Wheel(120, x);
  const int64_t llBegin = m_bar.ViewBegin();
  m_bar.Wheel(120, x);
  EXPECT_EQ(0, m_bar.Level());
  EXPECT_EQ(llBegin, m_bar.ViewBegin());
}

TEST_F(CTimeBarTest, SectionsByTypeAndLegend) {
  m_owner.m_bSearched = true;
  m_owner.m_sections = {{1, 1, 0, 3600, 0},       // normal: 30 pixels
                        {1, 2, 7200, 7200, 0},    // manual, zero length: one line
                        {1, 4, 36000, 39600, 0},  // alarm
                        {1, 8, 80000, 90000, 0},  // motion, past the day's end: clamped
                        {1, 15, 43200, 43320, 0}, // all types: blue
                        {1, 3, 50000, 60000, 0}}; // another type: never drawn
  using S = CTimeBarModel::SStripe;
  struct SStripeEq {
    bool operator()(const S& a, const S& b) const {
      return a.x == b.x && a.iWidth == b.iWidth && a.dwColor == b.dwColor;
    }
  };
  auto stripes = m_bar.BarStripes();
  const std::vector<S> expected = {{0, 30, CTimeBarModel::kBlue}, {60, 1, CTimeBarModel::kYellow},
                                   {300, 30, CTimeBarModel::kRed}, {666, 54, CTimeBarModel::kGreen},
                                   {360, 1, CTimeBarModel::kBlue}};
  ASSERT_EQ(expected.size(), stripes.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SStripeEq{}(expected[i], stripes[i])) << i << ": " << stripes[i].x << " "
                                                        << stripes[i].iWidth;
  }

  // A checked "all" changes nothing when clicked.
  m_bar.LegendClick(CTimeBarModel::eAll);
  EXPECT_EQ(15u, m_bar.GetRecordTypeMask());
  // Unchecking "normal" hides the blue sections and unchecks "all".
  m_bar.LegendClick(CTimeBarModel::eLegendNormal);
  EXPECT_FALSE(m_bar.IsLegendChecked(CTimeBarModel::eAll));
  EXPECT_EQ(14u, m_bar.GetRecordTypeMask());
  stripes = m_bar.BarStripes();
  EXPECT_EQ(3u, stripes.size());
  for (const auto& stripe : stripes) EXPECT_NE(CTimeBarModel::kBlue, stripe.dwColor);
  // Checking "normal" again rechecks "all".
  m_bar.LegendClick(CTimeBarModel::eLegendNormal);
  EXPECT_TRUE(m_bar.IsLegendChecked(CTimeBarModel::eAll));
  EXPECT_EQ(15u, m_bar.GetRecordTypeMask());
  // Two unchecked, "all" checks them all.
  m_bar.LegendClick(CTimeBarModel::eManual);
  m_bar.LegendClick(CTimeBarModel::eMotion);
  EXPECT_EQ(5u, m_bar.GetRecordTypeMask());
  m_bar.LegendClick(CTimeBarModel::eAll);
  EXPECT_EQ(15u, m_bar.GetRecordTypeMask());

  // Zoomed in on 12:00-24:00, the sections before noon are not drawn.
  m_bar.ZoomIn();
  m_bar.NextPage();
  stripes = m_bar.BarStripes();
  ASSERT_EQ(2u, stripes.size());
  EXPECT_EQ(CTimeBarModel::kGreen, stripes[0].dwColor);
  EXPECT_EQ(CTimeBarModel::kBlue, stripes[1].dwColor);
  EXPECT_EQ(0, stripes[1].x);
}

TEST_F(CTimeBarTest, NoSearchLeavesOnlyMarksAndThePlayPosition) {
  EXPECT_TRUE(m_bar.BarStripes().empty());
  m_owner.m_bPlaying = true;
  m_owner.m_llPosition = 3600;
  auto stripes = m_bar.BarStripes();
  ASSERT_EQ(1u, stripes.size());
  EXPECT_EQ(30, stripes[0].x);
  EXPECT_EQ(2, stripes[0].iWidth);
  EXPECT_EQ(CTimeBarModel::kPlayColor, stripes[0].dwColor);
  // The drawn play position becomes the cursor time a stopped playback starts from.
  m_owner.m_bPlaying = false;
  EXPECT_EQ(3600, m_bar.GetCursorTime());
}

TEST_F(CTimeBarTest, DoubleClickSeeksOnlyOnTheBar) {
  m_bar.DoubleClick(kLeft + 360, kTop - 1);
  m_bar.DoubleClick(kLeft - 1, kOnBarY);
  m_bar.DoubleClick(kLeft + 721, kOnBarY);
  EXPECT_TRUE(m_owner.m_seeks.empty());
  EXPECT_EQ(-1, m_bar.GetCursorTime());
  m_bar.DoubleClick(kLeft + 360, kOnBarY);
  m_bar.DoubleClick(kLeft + 720, kOnBarY);  // the widened pixel
  EXPECT_EQ((std::vector<int64_t>{43200, 86400}), m_owner.m_seeks);
  EXPECT_EQ(86400, m_bar.GetCursorTime());
  m_bar.MouseMove(kLeft + 30, kOnBarY);
  m_bar.MouseMove(kLeft + 30, kTop + 40);
  EXPECT_EQ(std::vector<int64_t>{3600}, m_owner.m_clocks);
}

TEST_F(CTimeBarTest, RangeMarksByRightClicks) {
  // Same time twice: only the start mark; a third click clears both.
  m_bar.RightClick(kLeft + 90, kOnBarY);
  m_bar.RightClick(kLeft + 90, kOnBarY);
  EXPECT_TRUE(m_bar.IsRangeStartSet());
  EXPECT_FALSE(m_bar.IsRangeEndSet());
  m_bar.RightClick(kLeft + 30, kOnBarY);  // earlier than the start: the two swap
  EXPECT_TRUE(m_bar.IsRangeEndSet());
  EXPECT_EQ(3600, m_bar.RangeStart());
  EXPECT_EQ(10800, m_bar.RangeEnd());
  SDateTimeRecord begin, end;
  m_bar.GetTimeRange(begin, end);
  EXPECT_EQ(2025, begin.wYear);
  EXPECT_EQ(1, begin.wDay);
  EXPECT_EQ(1, begin.wHour);
  EXPECT_EQ(0, begin.wMinute);
  EXPECT_EQ(3, end.wHour);
  auto stripes = m_bar.BarStripes();
  ASSERT_EQ(2u, stripes.size());
  EXPECT_EQ(30, stripes[0].x);
  EXPECT_EQ(90, stripes[1].x);
  EXPECT_EQ(CTimeBarModel::kRangeColor, stripes[1].dwColor);
  m_bar.RightClick(kLeft + 300, kOnBarY);
  EXPECT_FALSE(m_bar.IsRangeStartSet() || m_bar.IsRangeEndSet());
  EXPECT_TRUE(m_bar.BarStripes().empty());
  m_bar.RightClick(kLeft + 300, kTop + 35);  // off the bar: nothing
  EXPECT_FALSE(m_bar.IsRangeStartSet());
}

TEST_F(CTimeBarTest, RecordSourceAsksForANewSearch) {
  m_bar.SetRecordSource(CTimeBarModel::eAlarm);
  m_bar.SetRecordSource(7);  // no such button
  EXPECT_EQ(CTimeBarModel::eAlarm, m_bar.GetRecordSource());
  EXPECT_EQ(1, m_owner.m_iRequeries);
  EXPECT_EQ(1, m_owner.m_iMarkRefreshes);
}

// The chosen button of each group, whose pushed look stays: whole day and normal at start, then
// the zoom button pressed last (also when it could not zoom further; the wheel and the paging
// leave it) and the button of the record source.
TEST_F(CTimeBarTest, TheChosenButtonsFollowTheZoomButtonsAndTheSource) {
  EXPECT_EQ(314, m_bar.ChosenZoomButton());
  EXPECT_EQ(572, m_bar.ChosenSourceButton());
  struct tagStep {
    void (CTimeBarModel::*pfnButton)();
    int32_t nChosen;
  };
  const tagStep kSteps[] = {{&CTimeBarModel::ZoomOut, 315}, {&CTimeBarModel::ZoomIn, 313},
                            {&CTimeBarModel::NextPage, 313}, {&CTimeBarModel::LastPage, 313},
                            {&CTimeBarModel::ZoomDay, 314},  {&CTimeBarModel::ZoomIn, 313}};
  for (const tagStep& step : kSteps) {
    (m_bar.*step.pfnButton)();
    EXPECT_EQ(step.nChosen, m_bar.ChosenZoomButton());
  }
  m_bar.Wheel(-120, m_bar.BarLeft() + 100);
  EXPECT_EQ(313, m_bar.ChosenZoomButton());
  const std::pair<int32_t, int32_t> kSources[] = {{CTimeBarModel::eAlarm, 566},
                                                  {CTimeBarModel::eRedundant, 571},
                                                  {7, 571},  // no such source: kept
                                                  {CTimeBarModel::eNormal, 572}};
  for (const auto& [iSource, nChosen] : kSources) {
    m_bar.SetRecordSource(iSource);
    EXPECT_EQ(nChosen, m_bar.ChosenSourceButton()) << iSource;
  }
}

}  // namespace
