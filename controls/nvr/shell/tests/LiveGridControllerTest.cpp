// The live-view grid's cells and streams over the fake unit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CLiveGridController.h"
#include "DVSAChannel.h"
#include "DVSADevice.h"
#include "NclTestSupport.h"
#include "Preview.h"
#include "Ptz.h"
#include "UserRights.h"

namespace {

using NvrShell::CLiveGridController;

// Drives the live grid against a scripted unit and checks both the state of the cells and the
// calls the unit received. The fixture logs a device in, gives each cell a surface number and
// collects notices as "cell:key" text; the tests then open, stop, restart or photograph streams. A
// refusal comes from a nonzero result queued for one call, which is used up by that call, or from
// a limit on the streams served. LogIn has to run first, since it creates the device handed to the
// grid.
class CLiveGridControllerTest : public NclTest::CNclTest {
 protected:
  // Bit n of the mask grants live view of channel n, counted from 0; the default grants it for all
  // 32 bits. The rights are changed before the blocks are scripted, so that the login already
  // reads them.
  void LogIn(int iChannels, uint32_t dwLiveMask = 0xFFFFFFFF) {
    NclTest::tagLoginBlocks blocks(iChannels);
    // Right 7 is stored at index 5 of the table, hence the offset of 2.
    blocks.pUsers->User[0].UserRight.ChannelRight[7 - 2] = static_cast<int32_t>(dwLiveMask);
    blocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("192.168.1.10");
    ASSERT_EQ(0, m_pDevice->Login("admin", "pw", 5050));
    NvrCommon::UserRights::Instance().SetUser(m_pDevice.get(), "admin");
    // Cell k gets surface 9000 + k, so a surface seen in a play call names its cell: 9005 is cell
    // 5.
    for (int32_t k = 0; k < NvrShell::kCellCount; ++k) m_grid.SetSurface(k, 9000 + k);
    m_grid.SetNoticeSink([this](int32_t nCell, const char* pszKey) {
      m_vecNotices.push_back(std::to_string(nCell) + ":" + pszKey);
    });
  }
  // The grid is a member and outlives this method, so its streams are closed here, while the
  // device they were opened on still exists.
  void TearDown() override {
    m_grid.CloseAllChannels();
    m_pDevice.reset();
    CNclTest::TearDown();
  }
  // The window each stream was played into, in order.
  std::vector<int64_t> PlayedSurfaces() {
    std::vector<int64_t> vecSurfaces;
    for (const auto& stCall : m_fake.CallsOf("KestoCIU_StreamPlay")) vecSurfaces.push_back(stCall.vecArguments.at(1));
    return vecSurfaces;
  }

  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  CLiveGridController m_grid;
  std::vector<std::string> m_vecNotices;
};

TEST_F(CLiveGridControllerTest, AChannelOpensInTheSelectedCellOrTheFirstFreeOne) {
  LogIn(8);
  m_grid.Select(5);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 2));
  EXPECT_EQ(5, m_grid.CellOfChannel(2)) << "the selected cell even with empty cells before it";
  EXPECT_TRUE(m_grid.OpenChannel(*m_pDevice, 2)) << "already shown";
  // Opening a channel that is already shown succeeds without a second connection.
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size());
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 3));
  EXPECT_EQ(0, m_grid.CellOfChannel(3)) << "the selected cell plays: the first one that does not";
  EXPECT_EQ(5, m_grid.Selected()) << "the selection stays";
  // Channel 2 went to the selected cell 5 and channel 3 to cell 0, in that order.
  EXPECT_EQ((std::vector<int64_t>{9005, 9000}), PlayedSurfaces());
  EXPECT_EQ("IDS_MSGPREVIEWING", m_grid.Cell(0).strStatusKey);
  // Channels count from 0, so with eight of them 7 is the last valid index.
  EXPECT_FALSE(m_grid.OpenChannel(*m_pDevice, 8)) << "no such channel";
  EXPECT_TRUE(m_vecNotices.empty());
}

TEST_F(CLiveGridControllerTest, AFailedStartLeavesTheCellEmpty) {
  LogIn(4);
  // The queued nonzero result refuses only the next connect, which is the one made by the open
  // below.
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 20);
  EXPECT_FALSE(m_grid.OpenChannel(*m_pDevice, 1));
  EXPECT_EQ(-1, m_grid.CellOfChannel(1));
  EXPECT_EQ(nullptr, m_grid.Cell(0).pPreview);
  EXPECT_EQ("IDS_MSGIDLE", m_grid.Cell(0).strStatusKey);
}

TEST_F(CLiveGridControllerTest, OpenAllTakesTheChannelsWithLiveRightIntoFreeCells) {
  // Clearing bit 1 takes the live right from channel 1 alone.
  LogIn(20, 0xFFFFFFFF & ~(1u << 1));
  m_grid.Select(3);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 0));
  const std::set<int32_t> setOpened = m_grid.OpenAllChannels(*m_pDevice);
  std::set<int32_t> setExpected;
  // Channel 0 already holds one of the 16 cells, so 15 are free. Channel 1 is skipped, and
  // channels 2 to 16 fill them exactly; 17 to 19 find no room.
  for (int32_t i = 2; i <= 16; ++i) setExpected.insert(i);
  EXPECT_EQ(setExpected, setOpened) << "channel 1 lacks the right; 16 cells at most";
  EXPECT_EQ(3, m_grid.CellOfChannel(0));
  EXPECT_EQ(0, m_grid.CellOfChannel(2));
  // Channels 2, 3 and 4 take cells 0, 1 and 2. Cell 3 is occupied by channel 0, so channel 5 moves
  // on to cell 4.
  EXPECT_EQ(4, m_grid.CellOfChannel(5));
  EXPECT_EQ(-1, m_grid.CellOfChannel(17));

  std::set<int32_t> setAll = setExpected;
  setAll.insert(0);
  EXPECT_EQ(setAll, m_grid.CloseAllChannels());
  // Fifteen streams from the open-all and the one opened by hand each need their own disconnect.
  EXPECT_EQ(16u, m_fake.CallsOf("KestoCIU_RealStreamDisconnect").size());
  for (int32_t k = 0; k < NvrShell::kCellCount; ++k) EXPECT_FALSE(m_grid.IsPreviewing(k));
}

// A device that lists 16 channels but serves the streams of the first 8 only: the other starts
// are refused (17), their cells stay empty and the refused channels are kept for the view.
TEST_F(CLiveGridControllerTest, OpenAllKeepsTheChannelsWhoseStartWasRefused) {
  LogIn(16);
  // Results are used in the order they were queued, and channels are started in ascending order,
  // so channels 0 to 7 succeed and 8 to 15 are refused.
  for (int i = 0; i < 8; ++i) m_fake.QueueResult("KestoCIU_RealStreamConnect", 0);
  for (int i = 0; i < 8; ++i) m_fake.QueueResult("KestoCIU_RealStreamConnect", 17);
  const std::set<int32_t> setOpened = m_grid.OpenAllChannels(*m_pDevice);
  const std::set<int32_t> setFirst = {0, 1, 2, 3, 4, 5, 6, 7}, setRest = {8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(setFirst, setOpened);
  EXPECT_EQ(setRest, m_grid.OpenAllFailures());
  for (int32_t k = 8; k < NvrShell::kCellCount; ++k) {
    EXPECT_FALSE(m_grid.IsPreviewing(k));
    EXPECT_EQ(nullptr, m_grid.Cell(k).pPreview);
  }
  // A second run with every stream served: nothing failed.
  EXPECT_EQ(setRest, m_grid.OpenAllChannels(*m_pDevice));
  // The queue is used up by now, so the second run's connects succeed, and the failure list holds
  // that run's result rather than adding to the earlier one.
  EXPECT_TRUE(m_grid.OpenAllFailures().empty());
}

// A unit that serves N live streams: the starts beyond them are refused and their cells stay
// empty. 8 (the stream table is full) is named in each refused cell and in one notice per action;
// any other refusal leaves the cell idle, and the view says that the operation failed (the
// channels kept for it). The camera edition starts its cells through a hook of its own (sub-stream
// kinds, the positioning frame's draw callback) and is told alike.
TEST_F(CLiveGridControllerTest, StartsBeyondTheServedStreamsSayWhyInTheirCells) {
  struct tagCase {
    const char* pszEdition;
    bool bCameraHook;
    int32_t nRefusal;
    const char* pszCellKey;
    std::vector<std::string> vecNotices;
  };
  const tagCase cases[] = {
      {"nvr", false, 8, "IDS_STREAMFULL", {"3:IDS_STREAMFULL"}},
      {"nvr", false, 17, "IDS_MSGIDLE", {}},
      {"camera", true, 8, "IDS_STREAMFULL", {"3:IDS_STREAMFULL"}},
      {"camera", true, 17, "IDS_MSGIDLE", {}},
  };
  LogIn(8);
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(std::string(stCase.pszEdition) + " " + std::to_string(stCase.nRefusal));
    // The cases share one login and one grid, so streams, notices and the start hook of the
    // previous case are cleared before the next begins.
    m_grid.CloseAllChannels();
    m_vecNotices.clear();
    m_grid.SetStartHook(nullptr);
    if (stCase.bCameraHook) {
      m_grid.SetStartHook([](int32_t, NCL::PreviewStartParams& stParams) {
        stParams.nMediaType = 4;
        stParams.nDrawMode = 2;
      });
    }
    m_fake.SetLiveStreamLimit(3, stCase.nRefusal);
    EXPECT_EQ((std::set<int32_t>{0, 1, 2}), m_grid.OpenAllChannels(*m_pDevice));
    EXPECT_EQ((std::set<int32_t>{3, 4, 5, 6, 7}), m_grid.OpenAllFailures());
    // Each refused channel was tried in the first empty cell, which stays empty.
    EXPECT_EQ(stCase.pszCellKey, m_grid.Cell(3).strStatusKey);
    for (int32_t k = 3; k < NvrShell::kCellCount; ++k) EXPECT_EQ(nullptr, m_grid.Cell(k).pPreview) << k;
    EXPECT_EQ("IDS_MSGPREVIEWING", m_grid.Cell(2).strStatusKey);
    // Five channels are refused, yet at most one notice arrives, and it names cell 3, the first
    // cell that stayed empty.
    EXPECT_EQ(stCase.vecNotices, m_vecNotices) << "open all tells the full table once";

    // One channel from the tree into an empty cell.
    m_vecNotices.clear();
    // Cell 9 is empty and selected, so the refused start is reported there and not in cell 3.
    m_grid.Select(9);
    EXPECT_FALSE(m_grid.OpenChannel(*m_pDevice, 6));
    EXPECT_EQ(stCase.pszCellKey, m_grid.Cell(9).strStatusKey);
    std::vector<std::string> vecExpected;
    // Only refusal 8 produces a notice; with 17 the list has to stay empty.
    if (stCase.nRefusal == 8) vecExpected.push_back("9:IDS_STREAMFULL");
    EXPECT_EQ(vecExpected, m_vecNotices);

    // A stream freed: the next start in that cell plays and the reason goes.
    ASSERT_TRUE(m_grid.StopCell(0));
    // Stopping cell 0 brings the served streams from three down to two, which leaves room for one
    // more. Cell 9 is still selected and empty, so channel 6 lands there although cell 0 is free
    // too.
    ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 6));
    EXPECT_EQ(9, m_grid.CellOfChannel(6));
    EXPECT_EQ("IDS_MSGPREVIEWING", m_grid.Cell(9).strStatusKey);
    // Moves the selection away from cell 9, so that it is not carried into the next case.
    m_grid.Select(0);
  }
  m_fake.SetLiveStreamLimit(0, 0);
}

TEST_F(CLiveGridControllerTest, AStopTheStreamRefusesKeepsTheCell) {
  LogIn(2);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 0));
  // Refuses one disconnect. The cell must keep its channel and status then, because the stream is
  // still running; the second stop finds no queued result and succeeds.
  m_fake.QueueResult("KestoCIU_RealStreamDisconnect", 20);
  EXPECT_FALSE(m_grid.StopCell(0));
  EXPECT_EQ(0, m_grid.CellOfChannel(0));
  EXPECT_TRUE(m_grid.IsPreviewing(0));
  EXPECT_EQ("IDS_MSGPREVIEWING", m_grid.Cell(0).strStatusKey);
  EXPECT_TRUE(m_grid.StopCell(0));
  EXPECT_EQ(-1, m_grid.CellOfChannel(0));
  EXPECT_EQ("IDS_MSGIDLE", m_grid.Cell(0).strStatusKey);
}

TEST_F(CLiveGridControllerTest, OneCellHasSound) {
  LogIn(4);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 0));
  m_grid.Select(1);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 1));
  ASSERT_TRUE(m_grid.SetSound(0, true));
  ASSERT_TRUE(m_grid.SetSound(1, true));
  EXPECT_FALSE(m_grid.Cell(0).bSound);
  EXPECT_TRUE(m_grid.Cell(1).bSound);
  // The one stop call is for cell 0: turning on sound in cell 1 silences the cell that had it.
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamStopSound").size());
  m_fake.QueueResult("KestoCIU_StreamStopSound", 20);
  EXPECT_FALSE(m_grid.SetSound(1, false)) << "the stream refused";
  // The flag follows the stream's answer, so a refused stop leaves it set.
  EXPECT_TRUE(m_grid.Cell(1).bSound);
  EXPECT_FALSE(m_grid.SetSound(5, true)) << "nothing bound";
}

TEST_F(CLiveGridControllerTest, RestartStartsEveryBoundCellAgainWithItsSound) {
  LogIn(4);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 0));
  m_grid.Select(2);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 3));
  ASSERT_TRUE(m_grid.SetSound(2, true));
  // Drops the calls made while opening, so the counts below belong to the restarts alone.
  m_fake.ClearCalls();
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 0);
  m_fake.QueueResult("KestoCIU_RealStreamConnect", 20);
  // The result holds cells, not channels: cell 2, showing channel 3, is the one whose second
  // queued result was a refusal.
  EXPECT_EQ(std::set<int32_t>{2}, m_grid.RestartAll());
  EXPECT_EQ(2u, m_fake.CallsOf("KestoCIU_RealStreamConnect").size());
  EXPECT_TRUE(m_grid.IsPreviewing(0));
  EXPECT_EQ("IDS_STARTINGPREVIEW", m_grid.Cell(2).strStatusKey);
  EXPECT_EQ(3, m_grid.Cell(2).nChannel) << "the channel stays bound for the next try";
  EXPECT_EQ(std::set<int32_t>{}, m_grid.RestartAll());
  // The first restart could not play sound in cell 2, because its stream did not start. The single
  // call comes from the second restart, and the cell had kept its wish for sound in between.
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_StreamPlaySound").size()) << "the sound comes back";
  EXPECT_TRUE(m_grid.Cell(2).bSound);
}

TEST_F(CLiveGridControllerTest, SnapshotsTakeTheFirstFreeName) {
  LogIn(2);
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 0));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvrshell-snap-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string strPath = (folder / "name.bmp").string();
  EXPECT_EQ(strPath, m_grid.TakeSnapshot(0, strPath));
  // Creates an empty file under the first name. The next snapshot finds it taken and moves on to
  // name(2).bmp.
  std::fclose(std::fopen(strPath.c_str(), "wb"));  // the unit wrote it
  EXPECT_EQ((folder / "name(2).bmp").string(), m_grid.TakeSnapshot(0, strPath));
  const auto vecCalls = m_fake.CallsOf("KestoCIU_StreamSnapShot");
  ASSERT_EQ(2u, vecCalls.size());
  EXPECT_EQ((folder / "name(2).bmp").string(), vecCalls[1].strText);
  m_fake.QueueResult("KestoCIU_StreamSnapShot", 20);
  EXPECT_EQ("", m_grid.TakeSnapshot(0, strPath)) << "refused by the stream";
  EXPECT_EQ("", m_grid.TakeSnapshot(1, strPath)) << "nothing plays";
  std::filesystem::remove_all(folder);
}

TEST_F(CLiveGridControllerTest, LayoutCodesAndMaximise) {
  LogIn(4);
  EXPECT_EQ(4, m_grid.LayoutCode());
  m_grid.Select(9);
  m_grid.ToggleMaximized();
  // Maximising cell 9 keeps it selected and shown.
  EXPECT_EQ(9, m_grid.Arrange(400, 300).nSelected);
  EXPECT_TRUE(m_grid.Arrange(400, 300).aCells[9].bShown);
  EXPECT_FALSE(m_grid.SetLayoutCode(6));
  EXPECT_TRUE(m_grid.IsMaximized()) << "a refused code changes nothing";
  // The layout was 4 already, so the code does not change here, but accepting it still ends the
  // maximised state.
  EXPECT_TRUE(m_grid.SetLayoutCode(4));
  EXPECT_FALSE(m_grid.IsMaximized()) << "choosing layout 4 again returns to the 16 cells";
  EXPECT_TRUE(m_grid.SetLayoutCode(2));
  // Four cells are shown in this layout, so a selection of 9 cannot stay and falls back to cell 0.
  EXPECT_EQ(0, m_grid.Arrange(400, 300).nSelected) << "cell 9 is hidden in 2 x 2";
  ASSERT_TRUE(m_grid.OpenChannel(*m_pDevice, 0));
  // The selection is cell 0 now, so channel 0 opened there and its PTZ is the one returned. Cell 1
  // plays nothing and therefore yields none.
  EXPECT_EQ(m_pDevice->GetChannel(0)->GetPtz(), m_grid.SelectedPtz(*m_pDevice));
  m_grid.Select(1);
  EXPECT_EQ(nullptr, m_grid.SelectedPtz(*m_pDevice));
}

}  // namespace
