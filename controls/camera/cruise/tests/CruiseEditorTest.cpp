/*
 * Tests the cruise editor without a window, comparing the exact commands it sends and the rows it
 * lists. Most tests use a recording sender that can refuse chosen codes, so that the grid can be
 * checked against each pattern of answers. The last fixture logs a device in over a fake unit and
 * follows the commands through SenderOf down to the unit's call.
 */
#include <gtest/gtest.h>

#include <set>

#include "CCameraDevice.h"
#include "CGridCtrl.h"
#include "CPtzCruiseEditor.h"
#include "DVSAChannel.h"
#include "NclTestSupport.h"

namespace {

using namespace CameraCruise;
using Commands = std::vector<std::vector<int32_t>>;

// A PTZ that records every command and refuses the codes it is told to.
struct tagRecordingPtz {
  Commands vecSent;
  std::set<uint32_t> setRefused;
  // The function refers back to this object, so the object must neither move nor go away while an
  // editor holds the sender.
  PtzSender Sender() {
    return [this](uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4) {
      vecSent.push_back({static_cast<int32_t>(dwCode), n1, n2, n3, n4});
      return setRefused.count(dwCode) == 0;
    };
  }
  // Empties the record as it returns it, so each check sees only the commands sent since the last
  // one.
  Commands Take() { return std::exchange(vecSent, {}); }
};

class CruiseEditorTest : public testing::Test {
 protected:
  void SetUp() override { m_editor.SetUpGrid("Preset", "Dwell time"); }
  std::vector<std::pair<std::string, std::string>> Rows() const {
    std::vector<std::pair<std::string, std::string>> vecRows;
    for (int32_t i = 0; i < m_grid.RowCount(); ++i) {
      vecRows.emplace_back(m_grid.GetItem(i, 0)->AsText(), m_grid.GetItem(i, 1)->AsText());
    }
    return vecRows;
  }

  tagRecordingPtz m_ptz;
  CameraGrid::CGridCtrl m_grid;
  // Declared last because it is built from the two members above and keeps using both. The 4 is
  // the cruise number expected in the commands.
  CPtzCruiseEditor m_editor{m_ptz.Sender(), 4, m_grid};
};

TEST_F(CruiseEditorTest, GridIsAReadOnlyListOfTwoTextColumns) {
  // SetUpGrid does not set GRID_ROWNUMBERS; it is there because the editor adds its flags to those
  // the grid already has.
  EXPECT_EQ(CameraGrid::GRID_ROWNUMBERS | CameraGrid::GRID_READONLY | CameraGrid::GRID_VLINES | CameraGrid::GRID_HLINES,
            m_grid.StyleFlags());
  EXPECT_EQ(CameraGrid::COLOR_BTNFACE, m_grid.BkColorIndex());
  ASSERT_EQ(2, m_grid.ColumnCount());
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(120, m_grid.ColumnWidth(i));
    EXPECT_EQ(1, m_grid.Alignment(i));
    EXPECT_EQ(CameraGrid::VT_BSTR, m_grid.ValueType(i));
  }
  // The caption is found whatever its case.
  EXPECT_EQ(1, m_grid.FindColumn("dwell TIME"));
  EXPECT_TRUE(m_ptz.vecSent.empty()) << "nothing is read from or sent to the camera at the start";
}

TEST_F(CruiseEditorTest, PointsAreSentAndListed) {
  struct tagStep {
    int32_t nPreset, nDwell, nSpeed;
    Commands vecExpected;
    std::pair<std::string, std::string> lastRow;
  };
  // The steps share one list and depend on their order: only the first finds it empty and expects
  // 51. Together they cover both ends of the preset, dwell and speed ranges, such as speed item 9,
  // which is sent as 10.
  const tagStep aSteps[] = {
      // The first point of an empty list starts the cruise afresh.
      {0, 99, 0, {{51, 4, 0, 0, 0}, {53, 4, 0, 99, 1}}, {"1", "99 s"}},
      {127, 0, 0, {{53, 4, 127, 0, 1}}, {"128", "0 s"}},
      {9, 1, 9, {{53, 4, 9, 1, 10}}, {"10", "1 s"}},
  };
  for (const tagStep& s : aSteps) {
    SCOPED_TRACE(s.nPreset);
    EXPECT_EQ(eAddResult::eListed, m_editor.Add(s.nPreset, s.nDwell, s.nSpeed));
    EXPECT_EQ(s.vecExpected, m_ptz.Take());
    EXPECT_EQ(s.lastRow, Rows().back());
  }
  EXPECT_EQ(3, m_grid.RowCount());
}

TEST_F(CruiseEditorTest, ClearErasesTheCruiseAndTheNextPointStartsAfresh) {
  // Even an empty list sends the three commands.
  EXPECT_TRUE(m_editor.Clear());
  EXPECT_EQ((Commands{{51, 4, 0, 0, 0}, {52, 4, 0, 0, 0}, {65, 4, 0, 0, 0}}), m_ptz.Take());
  m_editor.Add(2, 5, 0);
  m_editor.Add(3, 6, 0);
  // Drops the commands of the two points, so that the next check sees those of Clear alone.
  m_ptz.Take();
  EXPECT_TRUE(m_editor.Clear());
  EXPECT_EQ((Commands{{51, 4, 0, 0, 0}, {52, 4, 0, 0, 0}, {65, 4, 0, 0, 0}}), m_ptz.Take());
  EXPECT_EQ(0, m_grid.RowCount());
  // Clear left no rows, so this point is again preceded by 51.
  m_editor.Add(1, 7, 0);
  EXPECT_EQ((Commands{{51, 4, 0, 0, 0}, {53, 4, 1, 7, 1}}), m_ptz.Take());
  // A refused erase still empties the list, and says so.
  m_ptz.setRefused = {65};
  EXPECT_FALSE(m_editor.Clear());
  EXPECT_EQ(0, m_grid.RowCount());
}

TEST_F(CruiseEditorTest, RefusedPointsAreNotListed) {
  // The start is taken and only the point is refused, which must still leave the list empty.
  m_ptz.setRefused = {53};
  EXPECT_EQ(eAddResult::eRefused, m_editor.Add(0, 10, 0));
  EXPECT_EQ(0, m_grid.RowCount());
  m_ptz.Take();
  m_ptz.setRefused = {51};
  EXPECT_EQ(eAddResult::eRefused, m_editor.Add(0, 10, 0));
  EXPECT_EQ((Commands{{51, 4, 0, 0, 0}}), m_ptz.Take()) << "no point after a refused start";
  m_ptz.setRefused.clear();
  EXPECT_EQ(eAddResult::eListed, m_editor.Add(0, 10, 0));
  EXPECT_EQ(2u, m_ptz.Take().size()) << "the list is still empty: the start is sent again";
  // With one row listed, no start is sent, so the refusal comes from the point command and the
  // earlier row stays.
  m_ptz.setRefused = {53};
  EXPECT_EQ(eAddResult::eRefused, m_editor.Add(5, 10, 0));
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"1", "10 s"}}), Rows());
}

TEST_F(CruiseEditorTest, ValuesOutsideTheListsSendNothing) {
  // Each tuple has one value just outside its range and the other two valid, so each of the six
  // limits is tested by itself.
  for (const auto& [nPreset, nDwell, nSpeed] :
       {std::tuple{-1, 1, 0}, std::tuple{128, 1, 0}, std::tuple{0, -1, 0}, std::tuple{0, 100, 0},
        std::tuple{0, 1, -1}, std::tuple{0, 1, 10}}) {
    EXPECT_EQ(eAddResult::eOutOfRange, m_editor.Add(nPreset, nDwell, nSpeed));
  }
  EXPECT_TRUE(m_ptz.vecSent.empty());
  EXPECT_EQ(99, CPtzCruiseEditor::DwellSeconds(0, 1, 39));
  // 3600 + 60 + 1: the conversion does not limit its result to 99; Add rejects what is too long.
  EXPECT_EQ(3661, CPtzCruiseEditor::DwellSeconds(1, 1, 1));
}

// Through a channel's command object: the codes reach the unit's PTZ call with the cruise first.
class CruiseOverChannelTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    m_blocks.pDeviceInfo->BoardType = 114;
    m_blocks.Script(m_fake);
    NetEthStruct stNetwork{};
    stNetwork.Valid = 1;
    m_fake.SetConfigBlock(101, 0x4, stNetwork);
    ASSERT_EQ(0, m_device.Login("admin", "pw", 5050));
    // Forgets the calls made during login, so that the record starts with the editor's own.
    m_fake.ClearCalls();
  }
  NclTest::tagLoginBlocks m_blocks{1};
  CameraCore::CCameraDevice m_device{"192.0.2.9"};
};

TEST_F(CruiseOverChannelTest, CommandsGoThroughTheUnit) {
  CameraGrid::CGridCtrl grid;
  CPtzCruiseEditor editor(SenderOf(*m_device.GetChannel(0)->GetPtz()), 2, grid);
  editor.SetUpGrid("Preset", "Dwell time");
  EXPECT_EQ(eAddResult::eListed, editor.Add(0, 99, 0));
  std::vector<std::vector<int64_t>> vecSent;
  for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_PtzControl")) {
    // The call's first two arguments are skipped; what remains is the command code and its four
    // values, in the order the editor gave them.
    vecSent.emplace_back(call.vecArguments.begin() + 2, call.vecArguments.end());
  }
  EXPECT_EQ((std::vector<std::vector<int64_t>>{{51, 2, 0, 0, 0}, {53, 2, 0, 99, 1}}), vecSent);
}

}  // namespace
