/*
 * Checks the models behind the area windows by feeding them pixel positions, with no window open.
 * The motion grid turns presses and moves into bytes of a cell matrix, and the cover and ROI model
 * turns drags into rectangles written back to a record. For the privacy mask two objects work
 * together: the drawing turns a release point into edges in stream pixels, and the dialog model
 * puts those edges into the mask block and sends it. The mask tests share a fixture whose scripted
 * camera holds both the mask block and the stream block. They pass the edges from one object to
 * the other themselves.
 */
#include <gtest/gtest.h>

#include "AreaWindowsModel.h"
#include "CameraBlocks.h"
#include "CameraFixture.h"
#include "PtzShieldModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// ----- Motion grid.

std::vector<uint8_t> CellsWith(std::initializer_list<std::pair<int, int>> listMarked) {
  // The matrix has 32 bytes per row whatever grid is shown, so cell (3, 5) is byte 32 * 3 + 5 =
  // 101. Using the shown column count as the stride would address other cells.
  std::vector<uint8_t> vecCells(1024, 0);
  for (const auto& [r, c] : listMarked) vecCells[32 * r + c] = 1;
  return vecCells;
}

TEST(MotionAreaTest, CellSizeComesFromTheClientSizeAndLosesTheRemainders) {
  struct tagCase {
    int32_t nColumns, nRows, nWidth, nHeight, nCellWidth, nCellHeight;
  };
  // The height includes 36 pixels that do not belong to the grid: 612 - 36 = 576, and 576 / 12 =
  // 48 per cell. In the second case 671 / 22 gives 30 with 11 left over, and 467 / 18 gives 25
  // with 17 left over.
  const tagCase aCases[] = {
      {22, 18, 660, 36 + 18 * 25, 30, 25},  // 660 / 22 = 30
      {22, 18, 671, 36 + 18 * 25 + 17, 30, 25},  // 11 and 17 pixels cut off
      {16, 12, 704, 612, 44, 48},
  };
  for (const auto& stCase : aCases) {
    CMotionAreaModel grid(stCase.nColumns, stCase.nRows, std::vector<uint8_t>(1024, 0));
    grid.Layout(stCase.nWidth, stCase.nHeight);
    const auto stPicture = grid.Picture();
    EXPECT_EQ(stPicture.nCellWidth, stCase.nCellWidth) << stCase.nWidth;
    EXPECT_EQ(stPicture.nCellHeight, stCase.nCellHeight) << stCase.nHeight;
    // The window size is whole cells only, so 671 pixels of client width give a window of 22 * 30
    // = 660.
    EXPECT_EQ(grid.WindowWidth(), stCase.nColumns * stCase.nCellWidth);
    EXPECT_EQ(grid.WindowHeight(), stCase.nRows * stCase.nCellHeight);
  }
}

TEST(MotionAreaTest, DeviceCountsOutsideOneToThirtyTwoAreClamped) {
  struct tagCase {
    int32_t nColumns, nRows, nShownColumns, nShownRows;
  };
  // Columns and rows are clamped independently: (-5, 40) becomes 1 column and 32 rows.
  const tagCase aCases[] = {{0, 18, 1, 18}, {-5, 40, 1, 32}, {33, 1, 32, 1}, {22, 18, 22, 18}};
  for (const auto& stCase : aCases) {
    CMotionAreaModel grid(stCase.nColumns, stCase.nRows, std::vector<uint8_t>(1024, 0));
    EXPECT_EQ(grid.Columns(), stCase.nShownColumns);
    EXPECT_EQ(grid.Rows(), stCase.nShownRows);
    // 320 pixels remain for the rows after the 36 are taken off, so even 32 rows are 10 pixels
    // high and 32 columns are 20 wide. No case ends with a cell size of zero.
    grid.Layout(640, 36 + 32 * 10);
    // Marking the far corner never writes past the 32 x 32 matrix.
    grid.Press(grid.WindowWidth() - 1, grid.WindowHeight() - 1, true);
    grid.Release();
    const std::vector<uint8_t> vecCells = grid.Cells();
    ASSERT_EQ(vecCells.size(), 1024u);
    // The corner index uses the clamped counts. For 33 columns and 1 row it is 31, the end of the
    // first matrix row; for (-5, 40) it is 32 * 31 = 992.
    EXPECT_EQ(vecCells[32 * (stCase.nShownRows - 1) + stCase.nShownColumns - 1], 1) << stCase.nColumns;
  }
}

TEST(MotionAreaTest, MarkingAndErasingDragsSetExactlyTheCellsTheyCross) {
  std::vector<uint8_t> vecIn = CellsWith({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}});
  // Byte 670 lies in the matrix but not in the shown grid. The odd value 7 shows that it is
  // neither cleared nor normalised to 1.
  vecIn[32 * 20 + 30] = 7;  // outside the 22 x 18 grid: carried as it is
  CMotionAreaModel grid(22, 18, vecIn);
  grid.Layout(660, 36 + 18 * 25);
  // A left drag from cell (3, 5) to (4, 7) marks the six cells it spans.
  grid.Press(5 * 30 + 2, 3 * 25 + 2, true);
  // Pixel (220, 110) is column 220 / 30 = 7 and row 110 / 25 = 4. The press at (152, 77) was
  // column 5, row 3.
  grid.Move(7 * 30 + 10, 4 * 25 + 10);
  grid.Move(5 * 30 + 2, 3 * 25 + 2);  // moving back resets nothing
  grid.Release();
  // A right drag from (0, 0) to the top left part of (1, 1) clears those four cells.
  grid.Press(3, 3, false);
  // One pixel past the cell border is enough: 31 / 30 = 1 and 26 / 25 = 1, so the erased span
  // reaches cell (1, 1).
  grid.Move(31, 26);
  grid.Release();
  grid.Move(200, 200);  // no button: nothing
  const std::vector<uint8_t> vecCells = grid.Cells();
  for (int r = 3; r <= 4; ++r)
    for (int c = 5; c <= 7; ++c) EXPECT_EQ(vecCells[32 * r + c], 1) << r << "," << c;
  for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) EXPECT_EQ(vecCells[32 * r + c], 0) << r << "," << c;
  // Cell (2, 2) was marked from the start and lies just outside the erased span, so it has to
  // survive. Cell (5, 5) is one row below the marked span and must stay empty.
  EXPECT_EQ(vecCells[32 * 2 + 2], 1);
  EXPECT_EQ(vecCells[32 * 5 + 5], 0);
  EXPECT_EQ(vecCells[32 * 20 + 30], 7);
  // The picture handed to the painter uses the same stride of 32 as the cell matrix.
  EXPECT_EQ(grid.Picture().abyCells[32 * 3 + 5], 1);
}

TEST(MotionAreaTest, APressOutsideTheGridDoesNothing) {
  CMotionAreaModel grid(22, 18, std::vector<uint8_t>(1024, 0));
  grid.Layout(671, 36 + 18 * 25);
  // With cells 30 wide the grid ends at 22 * 30 = 660, so x = 665 hits no cell. The refused press
  // starts no drag, which is why the move to (0, 0) marks nothing either.
  grid.Press(665, 10, true);  // in the cut-off remainder
  grid.Move(0, 0);
  grid.Release();
  EXPECT_EQ(grid.Cells(), std::vector<uint8_t>(1024, 0));
}

// ----- Cover and ROI areas.

std::vector<uint8_t> AreaRecordWith(std::initializer_list<tagAreaRect> listAreas) {
  // Entries beyond the given list stay zero, including their valid word. An empty rectangle in the
  // list gives an entry that is valid but not in use, which lets a test leave a gap between used
  // entries.
  std::vector<uint8_t> vecRecord(AreaRecord::kSize, 0);
  Set32(vecRecord, 0, 1);
  Set32(vecRecord, 4, 1);
  std::size_t i = 0;
  for (const tagAreaRect& stArea : listAreas) {
    const std::size_t entry = AreaRecord::Entry(i++);
    Set32(vecRecord, entry, 1);
    Set32(vecRecord, entry + 4, stArea.Empty() ? 0 : 1);
    Set32(vecRecord, entry + 8, stArea.nLeft);
    Set32(vecRecord, entry + 12, stArea.nTop);
    Set32(vecRecord, entry + 16, stArea.nRight);
    Set32(vecRecord, entry + 20, stArea.nBottom);
  }
  return vecRecord;
}

// Reads the edges alone, in the order left, top, right, bottom. The valid and in-use words are not
// looked at, so tests check those separately.
tagAreaRect EntryOf(const std::vector<uint8_t>& vecRecord, std::size_t i) {
  const std::size_t entry = AreaRecord::Entry(i);
  return {Get32(vecRecord, entry + 8), Get32(vecRecord, entry + 12), Get32(vecRecord, entry + 16),
          Get32(vecRecord, entry + 20)};
}

TEST(CoverAreaTest, ADragFromCellZeroToCellTwoOneIsStoredInPixels) {
  std::vector<uint8_t> vecRecord = AreaRecordWith({});
  CAreaListModel areas(vecRecord, CAreaListModel::kCoverAreas);
  areas.LeftDown(10, 10);
  areas.MouseMove(100, 60);
  // Pixel (93, 53) is column 93 / 44 = 2 and row 53 / 48 = 1. The stored right and bottom edges
  // are those of the last cell's far side: 3 * 44 = 132 and 2 * 48 = 96.
  areas.MouseMove(2 * 44 + 5, 48 + 5);  // cell (2, 1)
  areas.LeftUp(2 * 44 + 5, 48 + 5);
  areas.WriteBack(vecRecord);
  EXPECT_EQ(EntryOf(vecRecord, 0), (tagAreaRect{0, 0, 132, 96}));
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(0) + 4), 1);
  // The record started with 0 in this word, so the 1 comes from the write-back, which marks an
  // entry valid even when it holds no area.
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(1)), 1);  // valid
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(1) + 4), 0);  // not in use
  EXPECT_EQ(EntryOf(vecRecord, 1), tagAreaRect{});
}

TEST(CoverAreaTest, AClickMarksOneCellAndADragOffTheGridIsCancelled) {
  std::vector<uint8_t> vecRecord = AreaRecordWith({{0, 0, 44, 48}, {}, {}, {44, 0, 88, 48}, {88, 0, 132, 48}});
  // Left and right both become 0 while the in-use word stays 1 and the bottom stays 48. The entry
  // still counts as free, so the rectangle decides this and not the in-use word.
  Set32(vecRecord, AreaRecord::Entry(0) + 8, 0);
  Set32(vecRecord, AreaRecord::Entry(0) + 16, 0);  // entry 0 free: the first empty area
  CAreaListModel areas(vecRecord, CAreaListModel::kRoiAreas);
  // Press (133, 97) and release (172, 136) both fall in column 3, row 2. The area is that one
  // cell: 132 to 176 across and 96 to 144 down.
  areas.LeftDown(44 * 3 + 1, 48 * 2 + 1);
  areas.LeftUp(44 * 3 + 40, 48 * 2 + 40);
  areas.LeftDown(10, 10);
  areas.MouseMove(50, 50);
  // The grid is 704 pixels wide, so x = 800 ends the drag at once. The release that follows finds
  // no drag and stores nothing, leaving area 1 empty.
  areas.MouseMove(800, 50);  // outside the grid
  EXPECT_FALSE(areas.Drawing());
  areas.LeftUp(800, 50);
  const auto vecAreas = areas.Areas();
  ASSERT_EQ(vecAreas.size(), 4u);
  EXPECT_EQ(vecAreas[0], (tagAreaRect{132, 96, 176, 144}));
  EXPECT_EQ(vecAreas[1], tagAreaRect{});
  // The ROI dialog writes back four entries; the fifth stays as the record had it.
  areas.WriteBack(vecRecord);
  EXPECT_EQ(EntryOf(vecRecord, 0), (tagAreaRect{132, 96, 176, 144}));
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(1) + 4), 0);
  EXPECT_EQ(EntryOf(vecRecord, 3), (tagAreaRect{44, 0, 88, 48}));
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(3) + 4), 1);
  EXPECT_EQ(EntryOf(vecRecord, 4), (tagAreaRect{88, 0, 132, 48}));
}

TEST(CoverAreaTest, WithBothAreasInUseAClickDoesNothingUntilOneIsRemoved) {
  std::vector<uint8_t> vecRecord = AreaRecordWith({{0, 0, 88, 96}, {44, 48, 176, 192}});
  // The 500 is a marker: the cover dialog handles two entries, and its write-back must leave the
  // third as it was.
  Set32(vecRecord, AreaRecord::Entry(2) + 8, 500);  // entry 2 is not the cover dialog's
  CAreaListModel areas(vecRecord, CAreaListModel::kCoverAreas);
  // A new area goes into the first empty slot. Both slots are taken here, so the click is ignored
  // and replaces neither.
  areas.LeftDown(600, 500);
  areas.LeftUp(600, 500);
  EXPECT_EQ(areas.Areas()[0], (tagAreaRect{0, 0, 88, 96}));
  EXPECT_EQ(areas.Areas()[1], (tagAreaRect{44, 48, 176, 192}));
  // A right click where the two overlap empties both; one elsewhere empties none.
  areas.RightUp(700, 570);
  EXPECT_FALSE(areas.Areas()[0].Empty());
  // The point (60, 60) lies in both rectangles, 0 to 88 by 0 to 96 and 44 to 176 by 48 to 192, so
  // one right click frees both slots.
  areas.RightUp(60, 60);
  EXPECT_TRUE(areas.Areas()[0].Empty());
  EXPECT_TRUE(areas.Areas()[1].Empty());
  // The same click as before now succeeds: column 600 / 44 = 13 starts at 572 and row 500 / 48 =
  // 10 starts at 480. It takes slot 0, so entry 1 is written as not in use.
  areas.LeftDown(600, 500);
  areas.LeftUp(600, 500);
  areas.WriteBack(vecRecord);
  EXPECT_EQ(EntryOf(vecRecord, 0), (tagAreaRect{572, 480, 616, 528}));
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(1) + 4), 0);
  EXPECT_EQ(Get32(vecRecord, AreaRecord::Entry(2) + 8), 500);
}

// ----- Privacy mask of a PTZ camera.

TEST(PtzShieldScaleTest, TheReleasePointGivesTheCentredRectangleInStreamPixels) {
  struct tagCase {
    uint32_t dwBit;
    int32_t nX, nY;
    tagMaskEdges stEdges;
  };
  // The release point is scaled with the fraction dropped and then mirrored about the centre. For
  // (100, 50) in the last case, 100 * 2560 / 704 gives 363 and 50 * 1920 / 576 gives 166; the far
  // edges are 2560 - 363 = 2197 and 1920 - 166 = 1754. The second case shows that the smaller edge
  // comes first whichever corner is released.
  const tagCase aCases[] = {
      {0x4000, 176, 144, {480, 1440, 270, 810}},  // 1920 x 1080
      {0x4000, 528, 432, {480, 1440, 270, 810}},  // the mirrored corner
      {0x8, 352, 288, {352, 352, 288, 288}},      // 704 x 576, the centre: an empty mask
      {0x10000, 100, 50, {363, 2197, 166, 1754}},
  };
  for (const auto& stCase : aCases) {
    const auto stPicture = PictureSizeOfBit(stCase.dwBit);
    ASSERT_TRUE(stPicture.has_value()) << stCase.dwBit;
    EXPECT_EQ(ScaleMask(*stPicture, 704, 576, stCase.nX, stCase.nY), stCase.stEdges) << stCase.dwBit;
  }
  // A bit without a listed picture size yields no value, so callers must check before scaling.
  EXPECT_FALSE(PictureSizeOfBit(0x4).has_value());
  EXPECT_FALSE(PictureSizeOfBit(0x20000).has_value());
}

// Gives each test a PTZ camera with one mask already set and a 1920 x 1080 stream. The drawing
// object starts switched off, and a test must enable it before a release can give edges.
class PtzShieldTest : public CameraFixture {
 protected:
  void SetUp() override {
    vecMasks = std::vector<uint8_t>(PtzShield::kSize, 0);
    Set32(vecMasks, 0, 1);
    Set32(vecMasks, PtzShield::kEnable, 1);
    Set32(vecMasks, PtzShield::Entry(2), 1);  // mask 3 is set
    // The 99 is a marker that shows whether writing another mask keeps this entry as it was read.
    Set32(vecMasks, PtzShield::Entry(2) + PtzShield::kEndX, 99);
    OpenGroups(CameraOfType(kTypePtzCamera), {});
    camera.SetPart(PtzShield::kGet, PtzShield::kAssist, vecMasks);
    SetStreamResolutionIndex(14);  // 1 << 14: 1920 x 1080
  }
  // Replaces the whole stream block, with only its first word and the index filled in. The drawing
  // reads this block on release, so a new index counts from the next release on.
  void SetStreamResolutionIndex(int32_t nIndex) {
    std::vector<uint8_t> vecCompress(BlockInfo(eBlock::eCompress).dwSize, 0);
    Set32(vecCompress, 0, 1);
    Set32(vecCompress, PtzShield::kResolutionIndex, nIndex);
    camera.SetBlock(eBlock::eCompress, vecCompress);
  }
  std::vector<uint8_t> vecMasks;
  CPtzShieldDrawing drawing;
};

TEST_F(PtzShieldTest, RowsShowWhichMasksAreSet) {
  CPtzShieldModel dialog(tabs);
  ASSERT_TRUE(dialog.Start());
  ASSERT_EQ(dialog.Rows().size(), 32u);
  EXPECT_EQ(dialog.Rows()[0], "1");
  EXPECT_EQ(dialog.Rows()[2], "3(已设置)");
  EXPECT_EQ(dialog.Rows()[31], "32");
  // Opening the list selects no row; the index stays -1 until a set or a view succeeds.
  EXPECT_EQ(dialog.CurrentIndex(), -1);
}

TEST_F(PtzShieldTest, AFailedReadLeavesNoListAndNothingToDo) {
  // The queued error makes the one read in the start fail. Without a block the model must refuse
  // to set or delete, since sending would overwrite the camera's masks with data never read.
  camera.QueueGetResult(PtzShield::kGet, PtzShield::kAssist, 5);
  CPtzShieldModel dialog(tabs);
  EXPECT_FALSE(dialog.Start());
  EXPECT_TRUE(dialog.Rows().empty());
  EXPECT_FALSE(dialog.Set(0));
  EXPECT_FALSE(dialog.Delete(0));
  EXPECT_TRUE(camera.Sets().empty());
}

TEST_F(PtzShieldTest, ADrawnMaskIsWrittenAtOnceWithItsColour) {
  CPtzShieldModel dialog(tabs);
  ASSERT_TRUE(dialog.Start());
  ASSERT_TRUE(dialog.Set(5));
  drawing.Enable();
  dialog.SetColour(2);
  // The outline is mirrored about the window's centre, so x = 176 gives the opposite edge 704 -
  // 176 = 528.
  drawing.MouseMove(176, 144);
  ASSERT_TRUE(drawing.Outline(704, 576).has_value());
  EXPECT_EQ(drawing.Outline(704, 576)->nX2, 528);
  tagMaskEdges stEdges;
  // The release reads the stream block for the resolution and fills the edges, but writes nothing
  // to the camera. The edges still have to be handed to the dialog model.
  ASSERT_EQ(drawing.LeftUp(camera, 7, 704, 576, 176, 144, stEdges), CPtzShieldDrawing::eRelease::eReady);
  EXPECT_FALSE(drawing.Enabled());
  ASSERT_TRUE(dialog.OnMaskReady(stEdges));
  // Choosing the row and the colour sent nothing; the single write comes from the finished mask.
  ASSERT_EQ(camera.Sets().size(), 1u);
  const tagSetCall& stCall = camera.Sets()[0];
  EXPECT_EQ(stCall.dwCommand, 116u);
  EXPECT_EQ(stCall.dwAssist, 3u);
  ASSERT_EQ(stCall.vecData.size(), PtzShield::kSize);
  const auto& vecSent = stCall.vecData;
  EXPECT_EQ(Get32(vecSent, PtzShield::kLookUp), 0);
  // This index counts from 0, unlike the number in the row text, which is 6 for the same mask.
  EXPECT_EQ(Get32(vecSent, PtzShield::kSetDelLocal), 5);
  const std::size_t entry = PtzShield::Entry(5);
  EXPECT_EQ(Get32(vecSent, entry), 1);
  EXPECT_EQ(Get32(vecSent, entry + PtzShield::kColor), 2);
  EXPECT_EQ(Get32(vecSent, entry + PtzShield::kStartX), 480);
  EXPECT_EQ(Get32(vecSent, entry + PtzShield::kStartY), 270);
  EXPECT_EQ(Get32(vecSent, entry + PtzShield::kEndX), 1440);
  EXPECT_EQ(Get32(vecSent, entry + PtzShield::kEndY), 810);
  EXPECT_EQ(Get32(vecSent, PtzShield::Entry(2) + PtzShield::kEndX), 99);  // the other masks as read
  EXPECT_EQ(dialog.Rows()[5], "6(已设置)");
  // Set again on the same row: it is the current one, so the mask may be drawn anew.
  EXPECT_TRUE(dialog.Set(5));
}

TEST_F(PtzShieldTest, SetOnAnotherSetMaskIsRefused) {
  CPtzShieldModel dialog(tabs);
  ASSERT_TRUE(dialog.Start());
  ASSERT_TRUE(dialog.Set(0));
  // Mask 3 is already set and is not the current row, so it must be viewed first. Each refusal
  // gives a message and leaves the current index at 0.
  EXPECT_FALSE(dialog.Set(2));
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_CONFIG_NOMORECONFIG|"}));
  EXPECT_FALSE(dialog.Set(-1));
  EXPECT_EQ(view.vecMessages.back(), "IDS_CONFIG_NOSELSHIELD|");
  EXPECT_EQ(dialog.CurrentIndex(), 0);
}

TEST_F(PtzShieldTest, ViewGoesToTheMaskAndThenAllowsSettingIt) {
  CPtzShieldModel dialog(tabs);
  ASSERT_TRUE(dialog.Start());
  ASSERT_TRUE(dialog.View(2));
  ASSERT_EQ(camera.Sets().size(), 1u);
  // The view position counts from 1, so row 2 is sent as 3. The -1 in the other field means that
  // no mask is set or deleted by this write.
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, PtzShield::kLookUp), 3);
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, PtzShield::kSetDelLocal), -1);
  EXPECT_EQ(dialog.Rows()[2], "3(已设置)");
  EXPECT_EQ(dialog.Block(), vecMasks);  // the dialog's copy is not changed by a view
  // The view made row 2 the current one, and that lifts the refusal for a mask that is already
  // set.
  EXPECT_TRUE(dialog.Set(2));
}

TEST_F(PtzShieldTest, DeleteClearsTheEntryAndFailedWritesChangeNothingAndAreReported) {
  CPtzShieldModel dialog(tabs);
  ASSERT_TRUE(dialog.Start());
  // The queued error is used up by one write, so the first delete fails and the same call succeeds
  // the second time.
  camera.QueueSetResult(116, 3, 9);
  EXPECT_FALSE(dialog.Delete(2));
  EXPECT_EQ(dialog.Rows()[2], "3(已设置)");
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_OPERATION_FAILED|"}));
  ASSERT_TRUE(dialog.Delete(2));
  EXPECT_EQ(dialog.Rows()[2], "3");
  EXPECT_EQ(Get32(camera.Sets().back().vecData, PtzShield::Entry(2)), 0);
  // A delete names its row in the same field as a set does. The difference is in the entry's first
  // word, which is 0 here and 1 for a set.
  EXPECT_EQ(Get32(camera.Sets().back().vecData, PtzShield::kSetDelLocal), 2);
  // A failed view keeps the current index.
  camera.QueueSetResult(116, 3, 9);
  EXPECT_FALSE(dialog.View(7));
  EXPECT_EQ(dialog.CurrentIndex(), -1);
  // A failed set keeps the row text and the dialog's copy.
  ASSERT_TRUE(dialog.Set(4));
  camera.QueueSetResult(116, 3, 9);
  EXPECT_FALSE(dialog.OnMaskReady({1, 2, 3, 4}));
  EXPECT_EQ(dialog.Rows()[4], "5");
  EXPECT_EQ(Get32(dialog.Block(), PtzShield::Entry(4)), 0);
}

TEST_F(PtzShieldTest, EdgeClicksCommitNothingAndKeepDrawingOn) {
  tagMaskEdges stEdges;
  EXPECT_EQ(drawing.LeftUp(camera, 7, 704, 576, 100, 100, stEdges), CPtzShieldDrawing::eRelease::eOff);
  drawing.Enable();
  // Points on the border or beyond it are refused, and drawing stays on so that the user can try
  // again.
  for (auto [x, y] : {std::pair{0, 100}, {704, 100}, {100, 0}, {100, 576}, {-3, 40}}) {
    EXPECT_EQ(drawing.LeftUp(camera, 7, 704, 576, x, y, stEdges), CPtzShieldDrawing::eRelease::eTooClose) << x << "," << y;
    EXPECT_TRUE(drawing.Enabled());
  }
  // The position is checked before the stream block is read, so a refused click costs no request
  // to the camera.
  EXPECT_EQ(camera.ReadsOf(107, kWholeBlock), 0);
  drawing.RightUp();
  EXPECT_FALSE(drawing.Enabled());
  EXPECT_FALSE(drawing.Outline(704, 576).has_value());
}

TEST_F(PtzShieldTest, AnUnknownResolutionOrAFailedReadRefusesTheCommit) {
  struct tagCase {
    int32_t nIndex;
    bool bReadFails;
    CPtzShieldDrawing::eRelease eExpected;
  };
  // Index 2 gives 1 << 2 = 0x4, which has no listed size. 32 and -1 are no valid shift counts for
  // a 32-bit value, so they must be refused too. The last case has a good index and fails through
  // the read alone.
  const tagCase aCases[] = {{2, false, CPtzShieldDrawing::eRelease::eUnknownResolution},  // bit 0x4: not listed
                            {32, false, CPtzShieldDrawing::eRelease::eUnknownResolution},
                            {-1, false, CPtzShieldDrawing::eRelease::eUnknownResolution},
                            {14, true, CPtzShieldDrawing::eRelease::eNoStream}};
  for (const auto& stCase : aCases) {
    SetStreamResolutionIndex(stCase.nIndex);
    if (stCase.bReadFails) camera.QueueGetResult(107, kWholeBlock, 3);
    drawing.Enable();
    // The sevens show that a refused release leaves the caller's edges untouched.
    tagMaskEdges stEdges{7, 7, 7, 7};
    EXPECT_EQ(drawing.LeftUp(camera, 7, 704, 576, 176, 144, stEdges), stCase.eExpected) << stCase.nIndex;
    EXPECT_EQ(stEdges, (tagMaskEdges{7, 7, 7, 7}));
    EXPECT_FALSE(drawing.Enabled());  // the drawing is abandoned
  }
}

TEST_F(PtzShieldTest, DirectionButtonsDisableThePressedOneUntilStop) {
  CPtzShieldModel dialog(tabs);
  EXPECT_EQ(dialog.DirectionEnables(), (std::array<bool, 5>{true, true, true, true, false}));
  // The array holds the four directions first and stop last. Pressing left disables position 2 and
  // enables stop; stopping restores the first state.
  dialog.PressDirection(CPtzShieldModel::eLeft);
  EXPECT_EQ(dialog.DirectionEnables(), (std::array<bool, 5>{true, true, false, true, true}));
  dialog.PressStop();
  EXPECT_EQ(dialog.DirectionEnables(), (std::array<bool, 5>{true, true, true, true, false}));
}

}  // namespace
}  // namespace CameraConfigTest
