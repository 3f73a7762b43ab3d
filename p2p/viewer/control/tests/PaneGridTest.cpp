// The pane grid's logic without widgets: layout cells as tables, the language table and the
// status texts, selection, drag swap, double click into the single-pane view, and the state
// notification of a pane.

#include <gtest/gtest.h>

#include "CDlgVideoShow.h"
#include "ControlTestKit.h"
#include "FakeViews.h"
#include "ViewerPaneTexts.h"

namespace {

using namespace LumiraView;
using ControlTest::CFakeGridView;

// Expected cells are left, top, right, bottom. Model 7 divides 400 x 300 into a 4 by 4 raster of
// 100 x 75: cell 0 covers three by three units, 1 to 3 run along the bottom and 4 to 7 down the
// right side. In the square models the last column and row take the remainder of the division: 100
// / 3 gives 33, so cell 8 of model 3 runs from 66 to 100, and 401 / 2 gives 200, so the right
// column of model 2 ends at 401.
TEST(PaneLayout, CellsOfTheModels) {
  const struct {
    int32_t iModel, iWidth, iHeight, iIndex;
    PaneRect cell;
  } kCases[] = {
      {7, 400, 300, 0, {0, 0, 300, 225}},    {7, 400, 300, 1, {0, 225, 100, 300}},
      {7, 400, 300, 3, {200, 225, 300, 300}}, {7, 400, 300, 4, {300, 0, 400, 75}},
      {7, 400, 300, 7, {300, 225, 400, 300}}, {3, 100, 100, 0, {0, 0, 33, 33}},
      {3, 100, 100, 2, {66, 0, 100, 33}},    {3, 100, 100, 8, {66, 66, 100, 100}},
      {1, 640, 480, 0, {0, 0, 640, 480}},    {6, 600, 360, 35, {500, 300, 600, 360}},
      {2, 401, 301, 3, {200, 150, 401, 301}},
  };
  for (const auto& c : kCases) {
    GridLayout layout = layoutGrid(c.iModel, c.iWidth, c.iHeight, false, 0);
    EXPECT_EQ(layout.cells[c.iIndex], c.cell) << "model " << c.iModel << " cell " << c.iIndex;
  }
  GridLayout layout = layoutGrid(7, 400, 300, false, 0);
  // A pane is its cell less a border of 2 on each side: (0, 0)-(300, 225) becomes (2, 2)-(298,
  // 223).
  EXPECT_EQ(layout.panes[0], (PaneRect{2, 2, 298, 223}));
  EXPECT_TRUE(rectIsEmpty(layout.panes[8])) << "model 7 has eight panes";
  // In the single-pane view the chosen pane gets the whole client area less the same border, and
  // pane 0 shrinks to an empty rectangle.
  GridLayout single = layoutGrid(7, 400, 300, true, 5);
  EXPECT_EQ(single.panes[5], (PaneRect{2, 2, 398, 298}));
  EXPECT_TRUE(rectIsEmpty(single.panes[0]));
  // Models 1 to 6 are squares with model * model panes, model 7 has 8, and the values just outside
  // that range have none.
  const int32_t kCounts[] = {0, 1, 4, 9, 16, 25, 36, 8, 0};
  for (int32_t m = 0; m <= 8; ++m) EXPECT_EQ(paneCountOfModel(m), kCounts[m]) << m;
}

TEST(ViewerTexts, LanguagesAndStatusTexts) {
  EXPECT_EQ(translateViewerText("Loading......", 2), "缓冲中......");
  EXPECT_EQ(translateViewerText("Loading......", 10), "緩衝中......");
  EXPECT_EQ(translateViewerText("Loading......", 1), "Loading......");
  // The exclamation mark in this key is the full-width character, not the ASCII one; the lookup
  // compares the exact text.
  EXPECT_EQ(translateViewerText("Device is not online！", 2), "设备不在线！");
  // Status 5's text has an exclamation mark the table's key lacks: it stays English.
  EXPECT_EQ(translateViewerText(paneStatusView(5).pszText, 2), "Video session closed!");
  // Statuses 3 and 4 share a text but differ in whether the PTZ controller goes, so the flag
  // cannot be derived from the text. The unknown status 99 gives an empty string rather than a
  // null pointer.
  const struct {
    int32_t iStatus;
    const char* pszText;
    bool bDeletesPtz;
  } kCases[] = {{3, "Video Connect failed!", true},        {4, "Video Connect failed!", false},
                {7, "Username or password is incorrect!", true}, {11, "Device is not online！", true},
                {14, "Video Connect failed!", true},       {16, "Connect number is too much!", true},
                {0xFF01, "Loading......", false},          {99, "", false}};
  for (const auto& c : kCases) {
    EXPECT_STREQ(paneStatusView(c.iStatus).pszText, c.pszText) << c.iStatus;
    EXPECT_EQ(paneStatusView(c.iStatus).bDeletesPtz, c.bDeletesPtz) << c.iStatus;
  }
  EXPECT_TRUE(paneStatusView(20).bStopsPane);
  EXPECT_FALSE(paneStatusView(0xFF01).bSetsPlaying);
}

class PaneGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pGrid = std::make_unique<CDlgVideoShow>(m_view);
    // The view has to exist before the grid that is built on it, so the way back for notifications
    // is filled in afterwards.
    m_view.m_pGrid = m_pGrid.get();
    m_pGrid->applyLayout();
  }
  // The module is one instance shared by the tests, and a script function set in a test may
  // capture that test's locals by reference. The reset keeps it from being carried into the next
  // test.
  void TearDown() override { LumiraViewModule::instance().reset(); }
  // Declared before the grid, so the grid is destroyed first while its view still exists.
  CFakeGridView m_view;
  std::unique_ptr<CDlgVideoShow> m_pGrid;
};

TEST_F(PaneGrid, StartsWithModel7AndPaneZeroAndClampsTheModel) {
  EXPECT_EQ(m_pGrid->model(), 7);
  EXPECT_EQ(m_pGrid->currentIndex(), 0);
  EXPECT_EQ(m_view.m_vecPanes[0]->m_rect, (PaneRect{2, 2, 298, 223}));
  // Views exist for more panes than the model shows; pane 8 is there but has an empty rectangle.
  EXPECT_TRUE(rectIsEmpty(m_view.m_vecPanes[8]->m_rect));
  const struct {
    int32_t iGiven, iModel;
  } kCases[] = {{0, 1}, {-3, 1}, {12, 7}, {8, 7}, {3, 3}};
  for (const auto& c : kCases) {
    m_pGrid->setModel(c.iGiven);
    EXPECT_EQ(m_pGrid->model(), c.iModel) << c.iGiven;
  }
}

TEST_F(PaneGrid, ReleaseOverThePressedPaneNotifiesAndSwapsNothing) {
  // The idle pane 1 in model 7 lies at (0, 225)-(100, 300).
  m_pGrid->select(50, 250);
  EXPECT_EQ(m_pGrid->currentIndex(), 1);
  m_pGrid->release(50, 250);
  // The view records the index at the moment of posting, so the queue need not run for this check.
  EXPECT_EQ(m_view.m_vecNotified, std::vector<int32_t>{1});
  // Dragging an idle pane onto another one only moves the selection.
  m_pGrid->select(50, 250);
  // (350, 30) lies in cell 4, which covers (300, 0)-(400, 75).
  m_pGrid->release(350, 30);
  EXPECT_EQ(m_pGrid->currentIndex(), 4);
  EXPECT_EQ(m_pGrid->pane(4)->view().clientRect().width(), m_view.m_vecPanes[4]->m_rect.width());
  EXPECT_EQ(&m_pGrid->pane(1)->view(), m_view.m_vecPanes[1].get()) << "idle panes are not swapped";
  m_pGrid->release(1000, 1000);
  EXPECT_EQ(m_pGrid->currentIndex(), 4) << "a release outside every cell";
}

TEST_F(PaneGrid, AClickOnAPaneThatNeverPlayedReportsItsDefaults) {
  StateNotification reported;
  int iCalls = 0;
  LumiraViewModule::instance().setScriptFunction([&](const StateNotification& state) {
    reported = state;
    ++iCalls;
  });
  // (350, 100) lies in cell 5, the second one down the right side: (300, 75)-(400, 150).
  m_pGrid->select(350, 100);
  m_pGrid->release(350, 100);
  // The notification is only queued by the release; running the queue delivers it to the grid and
  // from there to the script function.
  m_view.m_queue.Run();
  ASSERT_EQ(iCalls, 1);
  EXPECT_EQ(reported, (StateNotification{0, 0, -1, -1, "", 0}));
  // 40 is beyond the 36 panes of the largest model. Neither selecting it nor asking for its state
  // may reach past the panes, and the answer is a default notification.
  m_pGrid->setCurrentIndex(40);
  EXPECT_EQ(m_pGrid->stateOf(40), StateNotification{});
}

TEST_F(PaneGrid, DoubleClickShowsTheCurrentPaneAloneInFullScreenAndBack) {
  m_pGrid->select(350, 100);  // pane 5
  m_pGrid->doubleClick();
  EXPECT_TRUE(m_pGrid->isFullScreen());
  EXPECT_TRUE(m_pGrid->isSinglePane());
  EXPECT_TRUE(m_view.m_bFullScreen);
  EXPECT_EQ(m_view.m_vecPanes[5]->m_rect, (PaneRect{2, 2, 398, 298}));
  EXPECT_TRUE(rectIsEmpty(m_view.m_vecPanes[0]->m_rect));
  // The second double click undoes both the full screen and the single-pane view, and the layout
  // of model 7 returns.
  m_pGrid->doubleClick();
  EXPECT_FALSE(m_pGrid->isFullScreen());
  EXPECT_FALSE(m_pGrid->isSinglePane());
  EXPECT_EQ(m_view.m_vecPanes[0]->m_rect, (PaneRect{2, 2, 298, 223}));
  // After a double click the first drag only clears the pending flag; the pane stays.
  m_pGrid->select(350, 100);
  m_pGrid->release(50, 250);
  EXPECT_EQ(m_pGrid->currentIndex(), 1);
}

}  // namespace
