// The schedule grids: geometry and hit tests, clicks and drags as strokes, the bytes they leave in
// a TimeSchedule, the arming dialog's copy, and the record schedule copy against the fake unit.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ScheduleGrid.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CScheduleGrid;
using NvrConfig::eGridDivision;
using NvrConfig::tagCell;
using NvrConfig::tagGridRect;

// The arming dialog's grid area and the record schedule page's.
constexpr tagGridRect kArmingRect{38, 42, 330, 112};
constexpr tagGridRect kRecordRect{10, 20, 500, 150};

// The pixel centre of a cell.
std::pair<int32_t, int32_t> Centre(const CScheduleGrid& grid, int32_t nDay, int32_t nCell) {
  const tagGridRect stCell = grid.CellRect({nDay, nCell});
  return {stCell.nLeft + stCell.nWidth / 2, stCell.nTop + stCell.nHeight / 2};
}

TEST(ScheduleGrid, GeometryAndHitTests) {
  const CScheduleGrid arming(eGridDivision::eFractional, kArmingRect);
  // Cells of 6.875 x 16 pixels, each one pixel wider than its step.
  EXPECT_EQ(arming.CellRect({0, 0}), (tagGridRect{38, 42, 7, 16}));
  EXPECT_EQ(arming.CellRect({6, 47}), (tagGridRect{361, 138, 7, 16}));
  EXPECT_EQ(arming.LineX(48), 368);
  EXPECT_EQ(arming.LineY(7), 154);
  const CScheduleGrid record(eGridDivision::eWholePixels, kRecordRect);
  // Whole pixels: 10 x 21, the last 20 columns and the last pixel row hold no cell.
  EXPECT_EQ(record.CellRect({1, 2}), (tagGridRect{30, 41, 11, 21}));
  EXPECT_EQ(record.LineX(48), 490);
  EXPECT_EQ(record.LineY(7), 167);

  struct tagHit {
    const CScheduleGrid* pGrid;
    int32_t nX, nY;
    std::optional<tagCell> optCell;
  };
  for (const tagHit& stHit : std::vector<tagHit>{
           {&arming, 38, 42, tagCell{0, 0}},
           {&arming, 44, 57, tagCell{0, 0}},
           {&arming, 45, 58, tagCell{1, 1}},
           {&arming, 367, 153, tagCell{6, 47}},
           {&arming, 368, 100, std::nullopt},
           {&arming, 100, 154, std::nullopt},
           {&arming, 37, 100, std::nullopt},
           {&record, 489, 166, tagCell{6, 47}},
           {&record, 495, 30, std::nullopt},
           {&record, 100, 169, std::nullopt},
       }) {
    SCOPED_TRACE(testing::Message() << stHit.nX << "," << stHit.nY);
    EXPECT_EQ(stHit.pGrid->CellAt(stHit.nX, stHit.nY), stHit.optCell);
  }
}

// A stroke: choose a tool (or none), press at one cell's centre, drag over further cells' centres.
struct tagStroke {
  const char* pszName;
  eGridDivision eDivision;
  int32_t nTool;
  tagCell stPress;
  std::vector<tagCell> vecDrags;
  // The cells that end with the tool's value, as a rectangle [first, last].
  tagCell stFirst, stLast;
  bool bPainted;
};

TEST(ScheduleGrid, StrokesPaintWholeCellsOfTheirRectangle) {
  const std::vector<tagStroke> vecStrokes = {
      {"click", eGridDivision::eFractional, 1, {2, 10}, {}, {2, 10}, {2, 10}, true},
      // Monday 08:00 to Wednesday 17:30: 3 x 20 cells.
      {"drag Monday to Wednesday", eGridDivision::eFractional, 1, {1, 16}, {{2, 20}, {3, 35}}, {1, 16}, {3, 35}, true},
      {"drag back up and left", eGridDivision::eWholePixels, 2, {5, 40}, {{4, 39}, {3, 38}}, {3, 38}, {5, 40}, true},
      {"drag over the whole week", eGridDivision::eWholePixels, 1, {0, 0}, {{6, 47}}, {0, 0}, {6, 47}, true},
      {"no tool", eGridDivision::eFractional, CScheduleGrid::kNoTool, {2, 10}, {{3, 12}}, {0, 0}, {0, 0}, false},
  };
  for (const tagStroke& stStroke : vecStrokes) {
    SCOPED_TRACE(stStroke.pszName);
    TimeSchedule stSchedule{};
    stSchedule.Valid = 1;
    stSchedule.State = 1;
    // Some slots already set, which the painted cells overwrite and the others keep.
    for (auto& abyDay : stSchedule.Schedule) abyDay[3] = abyDay[100] = 7;
    const TimeSchedule stBefore = stSchedule;
    CScheduleGrid grid(stStroke.eDivision, stStroke.eDivision == eGridDivision::eFractional ? kArmingRect : kRecordRect);
    grid.SetSchedule(&stSchedule);
    grid.SetTool(stStroke.nTool);
    const auto [nX, nY] = Centre(grid, stStroke.stPress.nDay, stStroke.stPress.nCell);
    bool bChanged = grid.Press(nX, nY);
    for (const tagCell& stDrag : stStroke.vecDrags) {
      const auto [nDragX, nDragY] = Centre(grid, stDrag.nDay, stDrag.nCell);
      bChanged |= grid.Drag(nDragX, nDragY);
    }
    EXPECT_EQ(bChanged, stStroke.bPainted);
    for (int32_t d = 0; d < 7; ++d) {
      for (int32_t s = 0; s < 288; ++s) {
        const int32_t c = s / 6;
        const bool bInside = stStroke.bPainted && d >= stStroke.stFirst.nDay && d <= stStroke.stLast.nDay &&
                             c >= stStroke.stFirst.nCell && c <= stStroke.stLast.nCell;
        ASSERT_EQ(stSchedule.Schedule[d][s], bInside ? stStroke.nTool : stBefore.Schedule[d][s]) << d << " " << s;
      }
    }
    EXPECT_EQ(stSchedule.Valid, 1u);
    EXPECT_EQ(stSchedule.State, 1);
  }
}

TEST(ScheduleGrid, AnchorRulesAndRepaints) {
  TimeSchedule stSchedule{};
  CScheduleGrid grid(eGridDivision::eFractional, kArmingRect);
  grid.SetSchedule(&stSchedule);
  // A drag before any press inside the grid starts at the grid's top left corner.
  grid.SetTool(1);
  auto [nX, nY] = Centre(grid, 1, 2);
  EXPECT_TRUE(grid.Drag(nX, nY));
  EXPECT_EQ(grid.Value({0, 0}), 1);
  EXPECT_EQ(grid.Value({1, 2}), 1);
  EXPECT_EQ(grid.Value({1, 3}), 0);
  // The same cells again: nothing changes.
  EXPECT_FALSE(grid.Drag(nX, nY));
  EXPECT_FALSE(grid.Press(nX, nY));
  // A press without a tool paints nothing but moves the anchor.
  grid.SetTool(CScheduleGrid::kNoTool);
  std::tie(nX, nY) = Centre(grid, 5, 40);
  EXPECT_FALSE(grid.Press(nX, nY));
  EXPECT_EQ(grid.Value({5, 40}), 0);
  grid.SetTool(1);
  std::tie(nX, nY) = Centre(grid, 5, 41);
  EXPECT_TRUE(grid.Drag(nX, nY));
  EXPECT_EQ(grid.Value({5, 40}), 1);
  EXPECT_EQ(grid.Value({5, 41}), 1);
  EXPECT_EQ(grid.Value({4, 40}), 0);
  EXPECT_EQ(grid.Value({5, 39}), 0);
  // Outside the grid nothing is painted and the anchor stays.
  EXPECT_FALSE(grid.Press(kArmingRect.nLeft - 1, kArmingRect.nTop));
  EXPECT_FALSE(grid.Drag(kArmingRect.nLeft + kArmingRect.nWidth, kArmingRect.nTop));
  // Without a schedule there is nothing to paint.
  grid.SetSchedule(nullptr);
  EXPECT_FALSE(grid.Press(nX, nY));
}

TEST(ScheduleGrid, ArmingCopyShowsArmedCellsAsOne) {
  TimeSchedule stRecord{};
  stRecord.Valid = 1;
  stRecord.State = 1;
  stRecord.Schedule[2][6 * 5] = 2;
  stRecord.Schedule[2][6 * 5 + 1] = 9;
  stRecord.Schedule[3][6 * 5 + 2] = 4;
  const TimeSchedule stCopy = NvrConfig::ArmingScheduleCopy(stRecord);
  EXPECT_EQ(stCopy.Schedule[2][30], 1);
  EXPECT_EQ(stCopy.Schedule[2][31], 9);
  EXPECT_EQ(stCopy.Schedule[3][32], 4);
  EXPECT_EQ(stCopy.Valid, 1u);
  EXPECT_EQ(stCopy.State, 1);
}

class RecordScheduleCopyTest : public ConfigFixture {};

TEST_F(RecordScheduleCopyTest, CopySendsAtOnceAndTheSaveSendsItAgain) {
  tagDeviceBlocks stBlocks(8);
  stBlocks.stSchedule.RecordTime[2].Schedule[1][60] = 1;
  stBlocks.stSchedule.RecordTime[9].Schedule[0][0] = 2;
  ASSERT_EQ(0, Load(stBlocks));
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  // The source's own edit goes with the copy.
  store.m_stSchedule.stWorking.RecordTime[2].Schedule[4][10] = 2;
  EXPECT_EQ(NvrConfig::CopyRecordSchedule(fake, kUser, store, 2, -1), nullptr);
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{110});
  const RecordScheduleStruct stSent = SentBlock<RecordScheduleStruct>(110);
  for (int32_t n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    const TimeSchedule& stExpected = n < 8 ? store.m_stSchedule.stWorking.RecordTime[2] : stBlocks.stSchedule.RecordTime[n];
    EXPECT_TRUE(NvrConfig::SamePart(stSent.RecordTime[n], stExpected));
    EXPECT_TRUE(NvrConfig::SamePart(store.m_stSchedule.stWorking.RecordTime[n], stExpected));
  }
  // The snapshot is the loaded one: the save sends the block again, the unchanged records absent.
  fake.ClearCalls();
  ASSERT_TRUE(Save({}));
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{110});
  const RecordScheduleStruct stSaved = SentBlock<RecordScheduleStruct>(110);
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(stSaved.RecordTime[n].Valid, 1u) << n;
  EXPECT_EQ(stSaved.RecordTime[9].Schedule[0][0], 2);
}

TEST_F(RecordScheduleCopyTest, RefusedOrSelfCopyChangesNothing) {
  tagDeviceBlocks stBlocks(4);
  stBlocks.stSchedule.RecordTime[1].Schedule[1][60] = 1;
  ASSERT_EQ(0, Load(stBlocks));
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  EXPECT_EQ(NvrConfig::CopyRecordSchedule(fake, kUser, store, 1, 1), nullptr);
  EXPECT_EQ(NvrConfig::CopyRecordSchedule(fake, kUser, store, 1, 4), nullptr);
  EXPECT_TRUE(SetCommands().empty());
  fake.QueueResult("KestoCIU_SetConfig", 7);
  EXPECT_STREQ(NvrConfig::CopyRecordSchedule(fake, kUser, store, 1, 0), "IDS_ERROR");
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{110});
  EXPECT_TRUE(NvrConfig::SamePart(store.m_stSchedule.stWorking, store.m_stSchedule.stSnapshot));
  // One target.
  EXPECT_EQ(NvrConfig::CopyRecordSchedule(fake, kUser, store, 1, 3), nullptr);
  EXPECT_EQ(store.m_stSchedule.stWorking.RecordTime[3].Schedule[1][60], 1);
  EXPECT_EQ(store.m_stSchedule.stWorking.RecordTime[0].Schedule[1][60], 0);
  EXPECT_EQ(store.m_stSchedule.stWorking.RecordTime[2].Schedule[1][60], 0);
  fake.ClearCalls();
  ASSERT_TRUE(Save({}));
  const RecordScheduleStruct stSaved = SentBlock<RecordScheduleStruct>(110);
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(stSaved.RecordTime[n].Valid, n == 3 ? 1u : 0u) << n;
}

}  // namespace
}  // namespace NvrConfigTest
