// The record plan page's rows and commands over a temporary RecordTimeInfo.xml, and the plan
// editor's window tree.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "Base64Text.h"
#include "CRecordPlanController.h"
#include "CRecordPlanFile.h"
#include "CWindowChoice.h"
#include "SetupTestKit.h"

namespace {

using OrvaneSetup::CPlanGrid;
using OrvaneSetup::CRecordPlanController;
using OrvaneSetup::CWindowChoice;

CPlanGrid::Grid GridOf(std::initializer_list<int> listCells) {
  CPlanGrid::Grid grid{};
  for (const int nCell : listCells) grid[static_cast<std::size_t>(nCell)] = 1;
  return grid;
}

class PlanPageTest : public ::testing::Test, public SetupTest::CPageFixture {
 protected:
  PlanPageTest() : m_page(m_settings, m_log, m_clock, m_slots, PlanPath(), &m_bReload) {
    Bind(0, "Gate", "00:11:22:33:44:55", 0);
    Bind(1, "Hall", "00:11:22:33:44:66", 1);
    Bind(5, "Yard", "00:11:22:33:44:77", 0);
  }
  std::string PlanPath() const { return m_folder.Sub("RecordTimeInfo.xml"); }
  // Writes a file of rows (name, MAC, channel, enable, grid).
  void WriteFile(const std::vector<Orvane::RecordPlanEntry>& vecRows) {
    ASSERT_TRUE(Orvane::CRecordPlanFile::Save(PlanPath(), vecRows));
    m_page.Load();
  }
  static Orvane::RecordPlanEntry Entry(const std::string& strName, const std::string& strMAC,
                                       int32_t nChannel, bool bOn, CPlanGrid::Grid grid) {
    Orvane::RecordPlanEntry entry;
    entry.strName = strName;
    entry.strMAC = strMAC;
    entry.nDevChannel = nChannel;
    entry.strEnable = bOn ? "1" : "0";
    entry.abyGrid = grid;
    return entry;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> vecNames;
    for (const auto& row : m_page.Rows()) vecNames.push_back(row.strName);
    return vecNames;
  }

  std::atomic<bool> m_bReload{false};
  CRecordPlanController m_page;
};

// The drag of the editor's grid (Sunday 00:00 to Monday 01:59) reaches the file as Base64 of
// the grid with bytes 0-3 and 48-51 set and every other byte stored as 2.
TEST_F(PlanPageTest, EditAddsARowPerChosenWindowAndSavesTheGridAsBase64) {
  m_page.Load();
  EXPECT_TRUE(m_page.Rows().empty());
  const OrvaneSetup::PlanEditStart stStart = m_page.BeginEdit();
  EXPECT_EQ("", stStart.strMessageId);
  EXPECT_EQ(-1, stStart.nWindow);
  EXPECT_FALSE(stStart.bGrid);

  CPlanGrid grid;
  grid.SetGrid(CPlanGrid::Grid{});
  grid.SetRectangle(0, 0, 480, 140);
  grid.SetPen(1);
  grid.Press(1, 1);
  grid.Drag(39, 39);
  EXPECT_EQ("", m_page.ApplyEdit({0, 5}, grid.Cells()));
  EXPECT_TRUE(m_bReload.load());
  EXPECT_EQ((std::vector<std::string>{"Gate", "Yard"}), Names());
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{13, "Gate"}, {13, "Yard"}}), LogRows());

  const auto vecRows = DesktopTest::Rows(PlanPath());
  ASSERT_EQ(2u, vecRows.size());
  std::string strTime;
  for (const auto& [strName, strValue] : vecRows[0]) {
    if (strName == "time") strTime = strValue;
    if (strName == "enable") EXPECT_EQ("1", strValue);
    if (strName == "MAC") EXPECT_EQ("00:11:22:33:44:55", strValue);
  }
  uint8_t abyDecoded[400] = {};
  ASSERT_EQ(336, Orvane::Base64Decode(strTime.c_str(), abyDecoded, sizeof(abyDecoded)));
  for (int i = 0; i < 336; ++i) {
    const bool bSet = (i >= 0 && i <= 3) || (i >= 48 && i <= 51);
    EXPECT_EQ(bSet ? 1 : 2, abyDecoded[i]) << i;
  }
  // The plan thread reads what the page shows.
  EXPECT_EQ(GridOf({0, 1, 2, 3, 48, 49, 50, 51}),
            Orvane::CRecordPlanFile::Load(PlanPath())[1].abyGrid);
}

TEST_F(PlanPageTest, EditOfTickedRowsReplacesThemInPlace) {
  WriteFile({Entry("Hall", "00:11:22:33:44:66", 1, false, GridOf({7})),
             Entry("Gate", "00:11:22:33:44:55", 0, true, GridOf({8})),
             Entry("Gone", "aa:bb", 3, true, GridOf({9}))});
  ASSERT_EQ(3u, m_page.Rows().size());
  EXPECT_EQ(1, m_page.Rows()[0].nWindow);
  EXPECT_EQ(-1, m_page.Rows()[2].nWindow);

  // Two ticked rows: the editor does not open.
  m_page.SetChecked(0, true);
  m_page.SetChecked(1, true);
  EXPECT_EQ("IDS_TIP_RECORD_PLAN_EDIT", m_page.BeginEdit().strMessageId);

  // One ticked row: its window and grid; after OK it keeps its place and is on again.
  m_page.SetChecked(1, false);
  OrvaneSetup::PlanEditStart stStart = m_page.BeginEdit();
  EXPECT_EQ(1, stStart.nWindow);
  EXPECT_EQ(GridOf({7}), stStart.grid);
  EXPECT_EQ("", m_page.ApplyEdit({1}, GridOf({10})));
  EXPECT_EQ((std::vector<std::string>{"Hall", "Gate", "Gone"}), Names());
  EXPECT_TRUE(m_page.Rows()[0].bActive);
  EXPECT_EQ(GridOf({10}), m_page.Rows()[0].grid);
  EXPECT_EQ(GridOf({10}), m_page.Preview());

  // The windows of two rows chosen (the ticked row's own window cleared in the editor): both
  // replaced in place, nothing appended; the unbound row is kept as it was.
  EXPECT_EQ("", m_page.ApplyEdit({0, 1}, GridOf({11})));
  EXPECT_EQ((std::vector<std::string>{"Hall", "Gate", "Gone"}), Names());
  EXPECT_EQ(GridOf({11}), m_page.Rows()[1].grid);
  EXPECT_EQ(GridOf({9}), m_page.Rows()[2].grid);
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{14, "Hall"}, {14, "Gate"}, {14, "Hall"}}),
            LogRows());
  const auto vecFile = Orvane::CRecordPlanFile::Load(PlanPath());
  ASSERT_EQ(3u, vecFile.size());
  EXPECT_EQ("aa:bb", vecFile[2].strMAC);
  EXPECT_EQ(3, vecFile[2].nDevChannel);
}

TEST_F(PlanPageTest, TwoRowsOfOneKeyBothLoadAndAnEditReplacesTheFirst) {
  WriteFile({Entry("A", "00:11:22:33:44:55", 0, true, GridOf({1})),
             Entry("B", "00:11:22:33:44:55", 0, false, GridOf({2}))});
  EXPECT_EQ(0, m_page.Rows()[0].nWindow);
  EXPECT_EQ(0, m_page.Rows()[1].nWindow);
  m_page.ApplyEdit({0}, GridOf({3}));
  EXPECT_EQ((std::vector<std::string>{"Gate", "B"}), Names());
  EXPECT_EQ(GridOf({2}), m_page.Rows()[1].grid);
}

TEST_F(PlanPageTest, DeleteIsRefusedWhileATickedRowIsActive) {
  WriteFile({Entry("Gate", "00:11:22:33:44:55", 0, false, GridOf({1})),
             Entry("Hall", "00:11:22:33:44:66", 1, true, GridOf({2})),
             Entry("Yard", "00:11:22:33:44:77", 0, false, GridOf({3}))});
  m_bReload = false;
  m_page.SetChecked(0, true);
  m_page.SetChecked(1, true);
  EXPECT_EQ("IDS_LINK_DELETE_TIP", m_page.Delete());
  EXPECT_EQ(3u, m_page.Rows().size());
  EXPECT_FALSE(m_bReload.load());
  EXPECT_TRUE(LogRows().empty());

  // Stop clears the ticks of the rows it changed; then Delete removes the ticked ones.
  EXPECT_EQ("", m_page.Stop());
  EXPECT_FALSE(m_page.Rows()[1].bActive);
  EXPECT_FALSE(m_page.Rows()[0].bChecked);
  m_page.SetChecked(0, true);
  m_page.SetChecked(1, true);
  m_page.SelectRow(2);
  EXPECT_EQ(GridOf({3}), m_page.Preview());
  EXPECT_EQ("", m_page.Delete());
  EXPECT_EQ((std::vector<std::string>{"Yard"}), Names());
  EXPECT_EQ(GridOf({3}), m_page.Preview());
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{
                {17, "Gate"}, {17, "Hall"}, {15, "Hall"}, {15, "Gate"}}),
            LogRows());
  EXPECT_EQ(1u, Orvane::CRecordPlanFile::Load(PlanPath()).size());

  // The last row deleted: the preview keeps its grid; the file holds no row.
  m_page.SelectAll(true);
  EXPECT_EQ("", m_page.Delete());
  EXPECT_TRUE(m_page.Rows().empty());
  EXPECT_EQ(GridOf({3}), m_page.Preview());
  EXPECT_TRUE(Orvane::CRecordPlanFile::Load(PlanPath()).empty());
}

TEST_F(PlanPageTest, StartAndStopSwitchTickedRowsAndAlwaysRewriteTheFile) {
  WriteFile({Entry("Gate", "00:11:22:33:44:55", 0, false, GridOf({1})),
             Entry("Hall", "00:11:22:33:44:66", 1, false, GridOf({2}))});
  m_page.SetChecked(1, true);
  EXPECT_EQ("", m_page.Start());
  EXPECT_TRUE(m_page.Rows()[1].bActive);
  EXPECT_FALSE(m_page.Rows()[1].bChecked);
  EXPECT_TRUE(Orvane::CRecordPlanFile::Load(PlanPath())[1].IsEnabled());
  EXPECT_FALSE(Orvane::CRecordPlanFile::Load(PlanPath())[0].IsEnabled());
  // Nothing ticked: no row changes, the file is still written and the plan thread told.
  ASSERT_EQ(0, std::remove(PlanPath().c_str()));
  m_bReload = false;
  EXPECT_EQ("", m_page.Start());
  EXPECT_TRUE(m_bReload.load());
  EXPECT_EQ(2u, Orvane::CRecordPlanFile::Load(PlanPath()).size());
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{16, "Hall"}}), LogRows());
}

// The command is undone: the page keeps showing what the plan thread records by.
TEST_F(PlanPageTest, AFileThatCannotBeWrittenIsReportedAndChangesNothing) {
  WriteFile({Entry("Gate", "00:11:22:33:44:55", 0, false, GridOf({1}))});
  m_bReload = false;
  // A folder where the file should be: the write fails.
  ASSERT_EQ(0, std::remove(PlanPath().c_str()));
  ASSERT_EQ(0, mkdir(PlanPath().c_str(), 0755));
  EXPECT_EQ("IDS_TIP_SAVE_FAILED", m_page.ApplyEdit({1}, GridOf({2})));
  EXPECT_EQ((std::vector<std::string>{"Gate"}), Names());
  EXPECT_EQ(GridOf({1}), m_page.Preview());
  m_page.SetChecked(0, true);
  EXPECT_EQ("IDS_TIP_SAVE_FAILED", m_page.Start());
  EXPECT_FALSE(m_page.Rows()[0].bActive);
  EXPECT_TRUE(m_page.Rows()[0].bChecked);
  EXPECT_EQ("IDS_TIP_SAVE_FAILED", m_page.Delete());
  EXPECT_EQ(1u, m_page.Rows().size());
  EXPECT_FALSE(m_bReload.load());
  EXPECT_TRUE(LogRows().empty());
}

// The editor's tree: the windows with a device, the preselected one checked; the root's box
// gives every window its state, a window never changes the root.
TEST(PlanWindowTreeTest, RootBoxChecksOrClearsEveryWindow) {
  SetupTest::CPageFixture fixture;
  fixture.Bind(0, "Gate", "m0", 0);
  fixture.Bind(2, "Empty", "m2", 0, "");
  fixture.Bind(3, "Yard", "m3", 0);
  CWindowChoice tree(CWindowChoice::eManyWindows);
  tree.Fill(fixture.m_slots, 2);  // not offered: nothing checked
  ASSERT_EQ(2u, tree.Entries().size());
  EXPECT_EQ("Yard", tree.Entries()[1].strName);
  EXPECT_TRUE(tree.Chosen().empty());
  tree.Fill(fixture.m_slots, 3);
  EXPECT_EQ((std::vector<int32_t>{3}), tree.Chosen());
  tree.ClickRootBox();
  EXPECT_EQ((std::vector<int32_t>{0, 3}), tree.Chosen());
  tree.ClickBox(0);
  EXPECT_TRUE(tree.RootChecked());
  EXPECT_EQ((std::vector<int32_t>{3}), tree.Chosen());
  tree.ClickRootBox();
  EXPECT_TRUE(tree.Chosen().empty());
  // Every window checked one by one: the root stays clear, every window is chosen.
  tree.ClickBox(0);
  tree.ClickBox(1);
  EXPECT_FALSE(tree.RootChecked());
  EXPECT_EQ((std::vector<int32_t>{0, 3}), tree.Chosen());
}

}  // namespace
