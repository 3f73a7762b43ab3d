// The motion area grid painted by presses and drags, and the linkage editor's area step over a
// fake picture block.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CLinkEditor.h"
#include "CMotionArea.h"
#include "SetupTestKit.h"

namespace {

using OrvaneSetup::CLinkAreaStep;
using OrvaneSetup::CMotionArea;

int32_t Marked(const CMotionArea& area) {
  int32_t nMarked = 0;
  for (int32_t nRow = 0; nRow < area.Rows(); ++nRow) {
    for (int32_t nColumn = 0; nColumn < area.Columns(); ++nColumn) nMarked += area.IsMarked(nRow, nColumn);
  }
  return nMarked;
}

// 16 x 12 cells over 330 x 250 pixels: cells of 20 or 21 pixels each way, which cover the whole
// area (columns begin at 0, 20, 41, 61, 82, ..., 309; rows at 0, 20, 41, 62, ..., 229).
class MotionAreaTest : public ::testing::Test {
 protected:
  MotionAreaTest() {
    m_area.Load(16, 12, CMotionArea::Area{});
    m_area.Layout(330, 250);
  }
  CMotionArea m_area;
};

TEST_F(MotionAreaTest, LeftDragMarksRightDragClearsTheOverlappedCells) {
  EXPECT_EQ(20, m_area.CellWidth());
  EXPECT_EQ(20, m_area.CellHeight());
  ASSERT_TRUE(m_area.Press(5, 5, true));
  EXPECT_EQ(1, Marked(m_area));
  // Straight across: a rectangle of no height overlaps nothing.
  EXPECT_EQ(0, m_area.Move(95, 5));
  // Down to (2, 4): rows 0..2 x columns 0..4.
  EXPECT_EQ(14, m_area.Move(95, 45));
  EXPECT_TRUE(m_area.IsMarked(2, 4));
  EXPECT_FALSE(m_area.IsMarked(3, 4));
  // The button went up outside: the drag goes on until a release inside.
  EXPECT_EQ(1, m_area.DragMode());
  m_area.Release(95, 45);
  EXPECT_EQ(0, m_area.Move(200, 200));
  // A right drag over marked cells clears them.
  ASSERT_TRUE(m_area.Press(25, 25, false));
  // Rows 1..2 x columns 1..3; the pressed cell was already cleared.
  EXPECT_EQ(5, m_area.Move(62, 42));
  EXPECT_EQ(9, Marked(m_area));
}

// The cells reach the area's right and bottom edges: a press on the last pixels marks the last
// column or row; only a press outside the area starts no drag.
TEST_F(MotionAreaTest, TheCellsCoverTheWholeAreaAndPressesOutsideStartNoDrag) {
  struct Case {
    int32_t nX, nY, nRow, nColumn;  // nRow -1: outside
  };
  for (const Case& stCase : {Case{320, 5, 0, 15}, Case{329, 249, 11, 15}, Case{5, 240, 11, 0},
                             Case{309, 229, 11, 15}, Case{308, 228, 10, 14}, Case{330, 5, -1, 0},
                             Case{5, 250, -1, 0}, Case{-1, 5, -1, 0}, Case{5, -3, -1, 0}}) {
    m_area.Load(16, 12, CMotionArea::Area{});
    m_area.Layout(330, 250);
    EXPECT_EQ(stCase.nRow >= 0, m_area.Press(stCase.nX, stCase.nY, true)) << stCase.nX << "," << stCase.nY;
    EXPECT_EQ(stCase.nRow >= 0 ? 1 : 0, Marked(m_area)) << stCase.nX << "," << stCase.nY;
    if (stCase.nRow >= 0) EXPECT_TRUE(m_area.IsMarked(stCase.nRow, stCase.nColumn)) << stCase.nX << "," << stCase.nY;
    m_area.Release(stCase.nX, stCase.nY);
  }
  EXPECT_EQ(330, m_area.ColumnEdge(16));
  EXPECT_EQ(250, m_area.RowEdge(12));
}

// Counts from the device outside 1..32 are held there (no division by 0, no cell past the
// 32 x 32 bytes); bytes of 2..255 are marked and rewritten as 1.
TEST_F(MotionAreaTest, CountsAreHeldToTheGridAndMarkedBytesBecomeOne) {
  struct Case {
    int32_t nColumns, nRows, nHeldColumns, nHeldRows;
  };
  for (const Case& stCase : {Case{0, 0, 1, 1}, Case{-5, 40, 1, 32}, Case{33, 7, 32, 7}}) {
    CMotionArea::Area bytes{};
    bytes[0] = 7;
    bytes[33] = 255;  // row 1, column 1
    bytes[31] = 9;    // column 31: beyond a count under 32, carried unchanged
    m_area.Load(stCase.nColumns, stCase.nRows, bytes);
    EXPECT_EQ(stCase.nHeldColumns, m_area.Columns());
    EXPECT_EQ(stCase.nHeldRows, m_area.Rows());
    m_area.Layout(320, 320);
    EXPECT_EQ(1, m_area.Cells()[0]);
    EXPECT_EQ(stCase.nHeldColumns > 1 && stCase.nHeldRows > 1 ? 1 : 255, m_area.Cells()[33]);
    EXPECT_EQ(stCase.nHeldColumns == 32 ? 1 : 9, m_area.Cells()[31]);
    EXPECT_TRUE(m_area.Press(0, 0, false));
  }
  // A popup narrower than its columns has no cells.
  m_area.Load(32, 32, CMotionArea::Area{});
  m_area.Layout(20, 20);
  EXPECT_FALSE(m_area.Press(0, 0, true));
}

using SetupTest::CFakePictureConfig;

class LinkAreaStepTest : public ::testing::Test, public SetupTest::CPageFixture {
 protected:
  LinkAreaStepTest() : m_step(m_slots, m_config) {
    Bind(3, "Gate", "m0", 2);
    Bind(7, "Far", "m1", 16);
    MotionStruct& stMotion = m_config.m_pDevice->Motion[2];
    stMotion.Enable = 1;
    stMotion.Senstive = 1;
    stMotion.XScope = 22;
    stMotion.YScope = 18;
    std::memset(stMotion.MotionScope, 0, sizeof(stMotion.MotionScope));
    stMotion.MotionScope[0] = 1;
  }
  CFakePictureConfig m_config;
  CLinkAreaStep m_step;
};

TEST_F(LinkAreaStepTest, OkSendsTheBlockWithOnlyThatChannelsDetectionChanged) {
  ASSERT_EQ("", m_step.Show(3));
  EXPECT_EQ((std::vector<int32_t>{3}), m_config.m_vecReads);
  EXPECT_EQ(2, m_step.Sensitivity());  // enable 1, sensitivity 1: middle
  EXPECT_TRUE(m_step.WantsPreview());
  EXPECT_EQ(22, m_step.Area().Columns());
  EXPECT_EQ(18, m_step.Area().Rows());
  m_step.Area().Layout(220, 180);  // cells of 10 x 10
  ASSERT_TRUE(m_step.Area().Press(15, 5, true));
  m_step.SetSensitivity(3);
  ASSERT_EQ("", m_step.SendChanges());
  ASSERT_EQ((std::vector<int32_t>{3}), m_config.m_vecWrites);

  PicCfgStruct stExpected;
  std::memcpy(&stExpected, m_config.m_pDevice.get(), sizeof(PicCfgStruct));
  stExpected.Motion[2].Enable = 1;
  stExpected.Motion[2].Senstive = 0;  // high
  stExpected.Motion[2].MotionScope[1] = 1;
  EXPECT_EQ(0, std::memcmp(&stExpected, m_config.m_pWritten.get(), sizeof(PicCfgStruct)));

  // Off keeps the device's sensitivity.
  m_step.SetSensitivity(0);
  m_step.SendChanges();
  EXPECT_EQ(0, m_config.m_pWritten->Motion[2].Enable);
  EXPECT_EQ(0, m_config.m_pWritten->Motion[2].Senstive);
}

TEST_F(LinkAreaStepTest, SensitivityReadBackFromTheDevice) {
  struct Case {
    int32_t nEnable, nSensitivity, nIndex;
  };
  for (const Case& stCase : {Case{1, 0, 3}, Case{1, 1, 2}, Case{1, 2, 1}, Case{1, 7, 1},
                             Case{0, 0, 0}, Case{-1, 1, 0}}) {
    m_config.m_pDevice->Motion[2].Enable = stCase.nEnable;
    m_config.m_pDevice->Motion[2].Senstive = stCase.nSensitivity;
    m_step.Show(3);
    EXPECT_EQ(stCase.nIndex, m_step.Sensitivity()) << stCase.nEnable << "/" << stCase.nSensitivity;
  }
  EXPECT_FALSE(m_step.WantsPreview());
}

// A showing whose read failed sends nothing (not even after an earlier showing's read), and a
// channel beyond the block's 16 is neither read nor written.
TEST_F(LinkAreaStepTest, NothingIsSentWithoutAReadOfThisShowingOrForChannel16) {
  ASSERT_EQ("", m_step.Show(3));
  m_config.m_nReadResult = 3;
  m_step.SetSensitivity(1);
  ASSERT_EQ("", m_step.Show(3));
  EXPECT_FALSE(m_step.ReadThisShowing());
  EXPECT_EQ(1, m_step.Sensitivity());  // the box keeps its choice
  EXPECT_EQ("IDS_TIP_MOTION_CONFIG_NOT_READ", m_step.SendChanges());
  EXPECT_TRUE(m_config.m_vecWrites.empty());

  m_config.m_nReadResult = 0;
  EXPECT_EQ("IDS_TIP_MOTION_CHANNEL_RANGE", m_step.Show(7));
  EXPECT_EQ("IDS_TIP_MOTION_CHANNEL_RANGE", m_step.SendChanges());
  EXPECT_EQ(2u, m_config.m_vecReads.size());
  EXPECT_TRUE(m_config.m_vecWrites.empty());
}

}  // namespace
