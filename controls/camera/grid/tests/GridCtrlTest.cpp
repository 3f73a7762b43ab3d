/*
 * Drives the grid control without a window: an in-memory host hands it editors, a recording sink
 * receives its notifications, and the tests call the grid's input, edit and paint methods
 * directly. A test usually adds rows, selects one, begins an edit, changes an editor's fields as a
 * user would, and then checks the stored cells, the scroll offset or the two logs. Host and
 * editors share one log, so the order of focus changes can be read across columns; the sink keeps
 * its own. Painting is checked through the returned list of operations, with a fixed character
 * width in place of a font.
 */
#include <gtest/gtest.h>

#include <map>

#include "CGridCtrl.h"

namespace {

using namespace CameraGrid;

// An editor in memory: what the grid put into it and what the "user" typed or chose.
class CTestEditor : public IGridEditor {
 public:
  // Holds a reference to the host's log, not a copy, so an editor must not outlive the host that
  // created it.
  explicit CTestEditor(std::vector<std::string>& vecLog, int32_t nColumn) : m_vecLog(vecLog), m_nColumn(nColumn) {}
  // Hiding leaves the last rectangle in place, so m_rect tells where the editor was last shown,
  // not whether it is visible now; check m_bShown for that.
  void Place(const tagRect& rect, bool bShow) override {
    m_bShown = bShow;
    if (bShow) m_rect = rect;
  }
  void Focus() override { m_vecLog.push_back("focus " + std::to_string(m_nColumn)); }
  void SetText(const std::string& strText) override { m_strText = strText; }
  std::string Text() const override { return m_strText; }
  void SelectText(int32_t nFrom, int32_t nTo) override { m_selection = {nFrom, nTo}; }
  void SetItems(const std::vector<std::string>& vecItems) override { m_vecItems = vecItems; }
  void SetCurrentItem(int32_t nItem) override { m_nItem = nItem; }
  int32_t CurrentItem() const override { return m_nItem; }
  void SetDate(std::optional<double> dDate) override { m_dDate = dDate; }
  std::optional<double> Date() const override { return m_dDate; }

  std::vector<std::string>& m_vecLog;
  int32_t m_nColumn;
  bool m_bShown = false;
  tagRect m_rect;
  std::string m_strText;
  // The pair {-1, -1} means that SelectText has not been called yet.
  std::pair<int32_t, int32_t> m_selection{-1, -1};
  std::vector<std::string> m_vecItems;
  int32_t m_nItem = -1;
  std::optional<double> m_dDate;
};

// Hands each editor to the grid as a unique_ptr and keeps only a raw pointer per column, through
// which the tests play the user. Those pointers are valid only while the grid keeps the editors
// alive. Asking twice for the same column replaces the earlier pointer.
class CTestHost : public IGridHost {
 public:
  std::unique_ptr<IGridEditor> CreateEditor(int32_t nColumn, eCellType, int32_t) override {
    auto pEditor = std::make_unique<CTestEditor>(m_vecLog, nColumn);
    m_mapEditors[nColumn] = pEditor.get();
    return pEditor;
  }
  void Beep() override { ++m_nBeeps; }
  void FocusCellArea() override { m_vecLog.push_back("focus cells"); }

  std::map<int32_t, CTestEditor*> m_mapEditors;
  std::vector<std::string> m_vecLog;
  int32_t m_nBeeps = 0;
};

// Records the notifications and refuses what a test asks it to.
class CTestSink : public IGridCtrlEvents {
 public:
  // The Changing, Deleting and Ending handlers return true to permit the step and false to refuse
  // it. Each call is logged before the answer is given, so a refused request still appears in the
  // log.
  bool OnSelChanging(int32_t, int32_t nRow) override { return Log("selchanging " + std::to_string(nRow), m_bRefuseSel); }
  void OnSelChanged(int32_t, int32_t nRow) override { Log("selchanged " + std::to_string(nRow)); }
  void OnEditStarted(int32_t, int32_t nRow) override { Log("editstarted " + std::to_string(nRow)); }
  bool OnRowDeleting(int32_t, int32_t nRow) override { return Log("rowdeleting " + std::to_string(nRow), m_bRefuseDelete); }
  void OnRowAdded(int32_t, int32_t nRow) override { Log("rowadded " + std::to_string(nRow)); }
  // Writes the control id, column name, type number and text with single spaces between them. An
  // empty value therefore leaves a trailing space, which the expected strings have to include.
  void OnCellChanged(int32_t nId, const std::string& strName, const CGridValue& value) override {
    Log("cellchanged " + std::to_string(nId) + " " + strName + " " + std::to_string(value.Type()) + " " + value.ToText());
  }
  void OnEditStarting(int32_t, int32_t nRow) override { Log("editstarting " + std::to_string(nRow)); }
  // Colours only the Name cell of row 0 and answers -1 for the others. Calls are not logged, so
  // painting does not disturb the notification sequences.
  int32_t GetCellColor(int32_t, int32_t nRow, const std::string& strName) override {
    return nRow == 0 && strName == "Name" ? 0x0000FF : -1;
  }
  bool OnEditEnding(int32_t) override { return Log("editending", m_bRefuseEnd); }

  // Returns the permission, not the refusal: with the default bRefuse the result is true, and the
  // void notifications ignore it.
  bool Log(const std::string& strLine, bool bRefuse = false) {
    m_vecLog.push_back(strLine);
    return !bRefuse;
  }
  // Empties the log while returning it, so that the next check sees only what happened since.
  // Tests call it without using the result to drop the notifications of their own preparation.
  std::vector<std::string> Take() { return std::exchange(m_vecLog, {}); }

  std::vector<std::string> m_vecLog;
  bool m_bRefuseSel = false;
  bool m_bRefuseDelete = false;
  bool m_bRefuseEnd = false;
};

// Every character is 6 pixels wide.
int32_t SixPixels(const std::string& strText) {
  int32_t nCount = 0;
  for (unsigned char c : strText) nCount += (c & 0xC0) != 0x80;
  return 6 * nCount;
}

// A grid of row height 17 (pitch 20) in a client of 300 x 100 (five rows), with row numbers and
// the columns Name (text, 100 px), Count (text of integers, 60 px), Kind (drop-down list, 80 px).
class GridCtrlTest : public testing::Test {
 protected:
  // The ASSERTs pin the column indexes 0, 1 and 2 that the tests use as plain numbers. The row
  // number area is 32 pixels wide, so Name covers x 32-131, Count 132-191 and Kind 192-271. A
  // fixture that adds its own columns starts at index 3.
  void SetUp() override {
    m_grid.SetHost(&m_host);
    m_grid.SetControlId(7);
    m_grid.SetRowHeight(17);
    m_grid.SetClientSize(300, 100);
    m_grid.StyleFlags() |= GRID_ALLOWADDDELETE;
    ASSERT_EQ(0, m_grid.AddColumn("Name", 100, eCellText, 0, VT_BSTR));
    ASSERT_EQ(1, m_grid.AddColumn("Count", 60, eCellText, 2, VT_I4));
    ASSERT_EQ(2, m_grid.AddColumn("Kind", 80, eCellDropdownList, 1, VT_I4));
    m_grid.AddColumnEntry(2, CGridValue::Integer(1), CGridValue::Text("one"));
    m_grid.AddColumnEntry(2, CGridValue::Integer(2), CGridValue::Text("two"));
  }
  // Labels come from the index AddRow returns, not from the loop counter, so a second call goes on
  // with the next row number. Kind is left unset, and Count holds ten times the row index: 0, 10,
  // 20 and so on.
  void AddRows(int32_t nCount) {
    for (int32_t i = 0; i < nCount; ++i) {
      const int32_t nRow = m_grid.AddRow();
      m_grid.SetItem(nRow, 0, CGridValue::Text("row" + std::to_string(nRow)));
      m_grid.SetItem(nRow, 1, CGridValue::Integer(nRow * 10));
    }
  }
  // The sink is optional; tests that do not call this run the grid with no receiver for its
  // notifications.
  void WithSink() { m_grid.SetEventSink(&m_sink); }
  // Uses at(), which throws when the host was never asked for an editor for that column, so a
  // wrong index fails the test instead of yielding a null pointer.
  CTestEditor& Editor(int32_t nColumn) { return *m_host.m_mapEditors.at(nColumn); }

  // The order of these members matters: they are destroyed in reverse, so the grid goes first,
  // while the host and sink it points to, and the log its editors refer to, still exist.
  CTestHost m_host;
  CTestSink m_sink;
  CGridCtrl m_grid;
};

// Rectangles include their last pixel: cell (1, 1) starts at 32 + 100 = 132 and ends at 132 + 60 -
// 1 = 191, and its row runs from 20 to 39. The inner form takes 2 pixels off each side and 1 off
// top and bottom. In the hit table, x 0 is in the row numbers and x 272 is past the last column,
// both giving -1; y 60 is just below the third row.
TEST_F(GridCtrlTest, GeometryOfCellsAndHits) {
  AddRows(3);
  EXPECT_EQ(20, m_grid.Pitch());
  EXPECT_EQ(32 + 240, m_grid.TotalWidth());
  EXPECT_EQ(60, m_grid.TotalHeight());
  EXPECT_EQ((tagRect{132, 20, 191, 39}), m_grid.CellRect(1, 1, false));
  EXPECT_EQ((tagRect{134, 21, 189, 38}), m_grid.CellRect(1, 1, true));
  struct tagHit {
    int32_t nX, nY, nRow, nColumn;
  };
  for (const tagHit& c : {tagHit{0, 0, 0, -1}, tagHit{32, 19, 0, 0}, tagHit{131, 20, 1, 0}, tagHit{132, 59, 2, 1},
                          tagHit{271, 60, -1, 2}, tagHit{272, 0, 0, -1}}) {
    SCOPED_TRACE(testing::Message() << c.nX << "," << c.nY);
    EXPECT_EQ(c.nRow, m_grid.RowFromPoint(c.nY));
    EXPECT_EQ(c.nColumn, m_grid.ColumnFromPoint(c.nX));
  }
  // Without row numbers the data starts at 0; an empty grid is one pixel in each direction.
  m_grid.StyleFlags() &= ~GRID_ROWNUMBERS;
  EXPECT_EQ(0, m_grid.ColumnFromPoint(0));
  CGridCtrl empty;
  empty.StyleFlags() = 0;
  EXPECT_EQ(1, empty.TotalWidth());
  EXPECT_EQ(1, empty.TotalHeight());
  EXPECT_EQ(-1, empty.ColumnFromPoint(5));
}

// A row below the view is brought to the bottom edge, 160 - 100 = 60, and a row above it to the
// top edge, 140. Row 6 at 120-140 already lies inside 100-200, so nothing moves. Row 20 does not
// exist among 20 rows, and the offset stays too.
TEST_F(GridCtrlTest, EnsureRowVisibleMovesOnlyWhenNeeded) {
  AddRows(20);
  struct tagCase {
    int32_t nStartY, nRow, nExpectedY;
  };
  // The view shows 100 px: row 7 spans 140-160.
  for (const tagCase& c : {tagCase{0, 2, 0}, tagCase{0, 7, 60}, tagCase{200, 7, 140}, tagCase{100, 6, 100},
                           tagCase{100, 20, 100}}) {
    SCOPED_TRACE(c.nRow);
    // The client is made narrower than the 272 pixels of content, otherwise there would be no
    // horizontal range and the offset of 33 could not be held.
    m_grid.SetClientSize(200, 100);
    m_grid.ScrollTo(33, c.nStartY);
    m_grid.EnsureRowVisible(c.nRow);
    EXPECT_EQ(c.nExpectedY, m_grid.Offset().y);
    EXPECT_EQ(33, m_grid.Offset().x);
  }
}

// Deleting rows shortens the content, and the offset may not go past content minus page: 8 rows
// are 160 pixels, so 160 - 100 = 60 is the largest offset left.
TEST_F(GridCtrlTest, LayoutBringsTheLastRowDownToTheBottom) {
  AddRows(10);
  m_grid.ScrollTo(0, 100);  // rows 5-9 in view, the last touching the bottom
  ASSERT_TRUE(m_grid.DeleteRow(9));
  ASSERT_TRUE(m_grid.DeleteRow(8));
  EXPECT_EQ(60, m_grid.Offset().y);
  // A taller client than the content scrolls back to the top.
  m_grid.SetClientSize(300, 400);
  EXPECT_EQ(0, m_grid.Offset().y);
  EXPECT_EQ(400, m_grid.PageHeight());
}

// Refusals come back as false, -1 or an empty optional, and the checks after them show that the
// row count and the existing cell are untouched. Row 1 is the first invalid index here, since only
// row 0 exists.
TEST_F(GridCtrlTest, OutOfRangeIndexesAndNamesAreRefused) {
  AddRows(1);
  EXPECT_FALSE(m_grid.SetItem(1, 0, CGridValue::Text("x")));
  EXPECT_FALSE(m_grid.SetItem(-1, 0, CGridValue::Text("x")));
  EXPECT_FALSE(m_grid.SetItem(0, 3, CGridValue::Text("x")));
  EXPECT_FALSE(m_grid.SetItem(0, "Nothing", CGridValue::Text("x")));
  EXPECT_FALSE(m_grid.DeleteRow(5));
  EXPECT_FALSE(m_grid.BeginEdit(4, 0));
  EXPECT_FALSE(m_grid.GetItem(0, 9).has_value());
  EXPECT_FALSE(m_grid.CellRect(2, 0, false).has_value());
  EXPECT_EQ(1, m_grid.RowCount());
  EXPECT_EQ("row0", m_grid.GetItem(0, 0)->AsText());
  // A row needs at least one column: the call returns -1 and no row is counted.
  CGridCtrl noColumns;
  EXPECT_EQ(-1, noColumns.AddRow());
  EXPECT_EQ(0, noColumns.RowCount());
  // An unknown value type makes no column; date cells store dates whatever they are given.
  EXPECT_EQ(-1, m_grid.AddColumn("Bad", 10, eCellText, 0, 12));
  EXPECT_EQ(3, m_grid.AddColumn("When", 10, eCellDate, 0, VT_BSTR));
  EXPECT_EQ(VT_DATE, m_grid.ValueType(3));
}

// The optional last argument gives the column a name of its own, apart from its caption. Both
// column 1 and column 3 now answer to this name, and the later one wins. The whole name must
// match, so a prefix finds nothing.
TEST_F(GridCtrlTest, ColumnsAreFoundByNameWithoutCaseFromTheLast) {
  const std::string strName = "count";
  EXPECT_EQ(3, m_grid.AddColumn("Second count", 10, eCellNone, 0, VT_I4, &strName));
  EXPECT_EQ(3, m_grid.FindColumn("COUNT"));
  EXPECT_EQ(0, m_grid.FindColumn("name"));
  EXPECT_EQ(-1, m_grid.FindColumn("nam"));
}

TEST_F(GridCtrlTest, StoredValuesAreConvertedOrFallBackToTheOrigin) {
  AddRows(1);
  // The origin value is the one last loaded into the column's editor.
  ASSERT_TRUE(m_grid.SelectRow(0));
  // Row -1 stands for the selected row. Beginning the edit loads Count's 0 as the origin value,
  // and it remains the origin after the edit is cancelled.
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  ASSERT_TRUE(m_grid.EndEdit(true));
  ASSERT_TRUE(m_grid.SetItem(0, "Count", CGridValue::Text("12")));
  EXPECT_TRUE(*m_grid.GetItem(0, 1) == CGridValue::Integer(12));
  // The store still reports success although the text does not convert: the grid beeps and writes
  // the origin value 0, not the 12 that was in the cell a moment before.
  ASSERT_TRUE(m_grid.SetItem(0, 1, CGridValue::Text("twelve")));
  EXPECT_EQ(1, m_host.m_nBeeps);
  EXPECT_TRUE(*m_grid.GetItem(0, 1) == CGridValue::Integer(0)) << "the origin value loaded at the edit";
  // An empty value is stored as null. It is not turned into 0, although converting an empty value
  // to VT_I4 directly would give 0.
  ASSERT_TRUE(m_grid.SetItem(0, 1, CGridValue()));
  EXPECT_EQ(VT_NULL, m_grid.GetItem(0, 1)->Type());
}

// A list column shows the entry's text for a known value and puts an unknown value in brackets.
// Doubles get two decimals, and date and time columns each show their own part of the same stored
// value.
TEST_F(GridCtrlTest, DisplayTextsOfTheCells) {
  EXPECT_EQ("two", m_grid.FormatText(2, CGridValue::Integer(2)));
  EXPECT_EQ("[7]", m_grid.FormatText(2, CGridValue::Integer(7)));
  EXPECT_EQ("", m_grid.FormatText(2, CGridValue::Null()));
  ASSERT_EQ(3, m_grid.AddColumn("Price", 50, eCellText, 0, VT_R8));
  EXPECT_EQ("1234.50", m_grid.FormatText(3, CGridValue::Double(1234.5)));
  ASSERT_EQ(4, m_grid.AddColumn("Day", 50, eCellDate, 0, VT_DATE));
  ASSERT_EQ(5, m_grid.AddColumn("At", 50, eCellTime, 0, VT_DATE));
  const double dWhen = *DateFromParts({2026, 12, 16, 3, 4, 5});
  EXPECT_EQ("2026-12-16", m_grid.FormatText(4, CGridValue::Date(dWhen)));
  EXPECT_EQ("03:04:05", m_grid.FormatText(5, CGridValue::Date(dWhen)));
  // A text that is no date falls back to the generic rule.
  EXPECT_EQ("soon", m_grid.FormatText(4, CGridValue::Text("soon")));
}

TEST(GridFitTextTest, LongTextsAreShortenedAndDrawnLeft) {
  struct tagCase {
    const char* pszText;
    int32_t nWidth, nAlignment;
    const char* pszExpected;
    int32_t nX;
  };
  // Text that fits is placed by alignment: 18 pixels in 60 leave 42, so centred starts at 21 and
  // right at 42, while the unknown alignment 7 acts as left. Ten characters take 60 pixels; at
  // width 54 or 59, six plus three dots make 54 and fit. With three characters left the cutting
  // stops, even if the result is wider than the space, as 36 pixels in 10.
  const tagCase aCases[] = {
      {"abc", 60, 0, "abc", 0},
      {"abc", 60, 1, "abc", 21},
      {"abc", 60, 2, "abc", 42},
      {"abc", 60, 7, "abc", 0},
      {"abcdefghij", 54, 2, "abcdef...", 0},
      {"abcdefghij", 59, 1, "abcdef...", 0},
      {"abcdefghij", 10, 1, "abc...", 0},  // never below three characters
      {"abcd", 20, 0, "abc...", 0},        // one shortening is always made
      {"预置点时间", 29, 0, "预置点...", 0},  // not cut inside a character
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.pszText);
    const tagFittedText fitted = FitTextInRect(c.pszText, c.nWidth, c.nAlignment, SixPixels);
    EXPECT_EQ(c.pszExpected, fitted.strText);
    EXPECT_EQ(c.nX, fitted.nX);
  }
}

// With no selection, Up takes the last row and Down the first; at the ends the selection stays
// put. Page Up from row 11 must give 2, not 6, so paging is not simply the selection minus the
// five visible rows. With row 11 at the bottom of the view the top row is 7, and five rows above
// that is 2.
TEST_F(GridCtrlTest, KeysMoveTheSelection) {
  struct tagCase {
    int32_t nRows, nStart;
    eGridKey eKey;
    int32_t nExpected;
  };
  const tagCase aCases[] = {
      {0, -1, eKeyHome, -1}, {0, -1, eKeyEnd, -1}, {0, -1, eKeyUp, -1}, {0, -1, eKeyDown, -1},
      {3, -1, eKeyUp, 2},    {3, -1, eKeyDown, 0}, {3, 0, eKeyUp, 0},   {3, 2, eKeyDown, 2},
      {3, 1, eKeyHome, 0},   {3, 0, eKeyEnd, 2},   {3, 1, eKeyUp, 0},   {12, 0, eKeyPageDown, 5},
      {12, 11, eKeyPageUp, 2},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.nRows << " rows, from " << c.nStart << ", key " << c.eKey);
    while (m_grid.RowCount() > 0) m_grid.DeleteRow(0);
    AddRows(c.nRows);
    // Each case starts from the top of the content, because the view left by the previous case
    // could change what the paging keys do.
    m_grid.ScrollTo(0, 0);
    m_grid.SelectRow(c.nStart);
    m_grid.OnKeyDown(c.eKey);
    EXPECT_EQ(c.nExpected, m_grid.SelectedRow());
  }
}

TEST_F(GridCtrlTest, InsertAndDeleteKeysNeedAddDelete) {
  AddRows(2);
  m_grid.SelectRow(1);
  m_grid.OnKeyDown(eKeyDelete);
  EXPECT_EQ(1, m_grid.RowCount());
  EXPECT_EQ(-1, m_grid.SelectedRow());
  // Insert adds the row and opens it for editing at once, so the edit has to be ended before the
  // next part of the test.
  m_grid.OnKeyDown(eKeyInsert);
  EXPECT_EQ(2, m_grid.RowCount());
  EXPECT_TRUE(m_grid.IsEditing());
  m_grid.EndEdit(true);
  m_grid.StyleFlags() &= ~GRID_ALLOWADDDELETE;
  m_grid.OnKeyDown(eKeyDelete);
  m_grid.OnKeyDown(eKeyInsert);
  EXPECT_EQ(2, m_grid.RowCount());
}

TEST_F(GridCtrlTest, ContextMenuFromTheKeyboardAndWithoutSelection) {
  AddRows(1);
  // The point (-1, -1) marks a menu asked for by keyboard, which is placed 10 pixels right of and
  // below the given origin: 400 + 10 and 300 + 10. Deleting and editing need a selected row, so
  // only adding is enabled here.
  std::optional<CGridCtrl::tagContextMenu> menu = m_grid.ContextMenu({-1, -1}, {400, 300});
  ASSERT_TRUE(menu.has_value());
  EXPECT_EQ((tagPoint{410, 310}), menu->ptScreen);
  ASSERT_EQ(3u, menu->vecItems.size());
  EXPECT_EQ("Add Row\tIns", menu->vecItems[0].strText);
  EXPECT_TRUE(menu->vecItems[0].bEnabled);
  EXPECT_EQ("Delete Row\tDel", menu->vecItems[1].strText);
  EXPECT_FALSE(menu->vecItems[1].bEnabled);
  EXPECT_EQ("Edit Row\tEnter", menu->vecItems[2].strText);
  EXPECT_FALSE(menu->vecItems[2].bEnabled);
  m_grid.SelectRow(0);
  // One negative coordinate alone does not mean the keyboard; the point is used as given.
  menu = m_grid.ContextMenu({50, -3}, {400, 300});
  EXPECT_EQ((tagPoint{50, -3}), menu->ptScreen);
  EXPECT_TRUE(menu->vecItems[1].bEnabled);
  EXPECT_TRUE(menu->vecItems[2].bEnabled);
  m_grid.StyleFlags() &= ~GRID_ALLOWADDDELETE;
  // Without the add/delete style there is no menu at all, rather than one with disabled items.
  EXPECT_FALSE(m_grid.ContextMenu({50, 50}, {0, 0}).has_value());
}

TEST_F(GridCtrlTest, ColumnResizeKeepsTwentyPixels) {
  // Column 0 spans 32-132 in the header; its edge is within 2 pixels at 131-133.
  EXPECT_FALSE(m_grid.HeaderSizingCursor(130, 5));
  EXPECT_TRUE(m_grid.HeaderSizingCursor(131, 5));
  EXPECT_TRUE(m_grid.HeaderSizingCursor(133, 5));
  EXPECT_FALSE(m_grid.HeaderSizingCursor(131, 20)) << "below the header";
  ASSERT_TRUE(m_grid.OnHeaderPress(132, 5));
  EXPECT_EQ(0, m_grid.ResizingColumn());
  EXPECT_EQ(150, m_grid.OnHeaderDrag(150));
  EXPECT_EQ(52, m_grid.OnHeaderDrag(10)) << "the line stops 20 pixels right of the column's left edge";
  // The release position is limited like the drag: x 5 lies left of the column, yet the width
  // becomes 20 and not a negative number.
  ASSERT_TRUE(m_grid.OnHeaderRelease(5));
  EXPECT_EQ(20, m_grid.ColumnWidth(0));
  EXPECT_EQ(-1, m_grid.ResizingColumn());
  // Scrolled by 40, the edge of column 1 (content 112) is at view 72.
  m_grid.SetClientSize(100, 100);
  m_grid.ScrollTo(40, 0);
  ASSERT_TRUE(m_grid.OnHeaderPress(72, 0));
  // View x 100 is content x 140 at this offset, and column 1 starts at 52, which makes the new
  // width 140 - 52 = 88. Leaving out the offset would give 48.
  ASSERT_TRUE(m_grid.OnHeaderRelease(100));
  EXPECT_EQ(88, m_grid.ColumnWidth(1));
  EXPECT_EQ(40, m_grid.Offset().x);
}

// The sink hears that an edit is starting even in a read-only grid, but no started notification
// follows. A sink must therefore not count on the two coming in pairs.
TEST_F(GridCtrlTest, ReadOnlyGridAnnouncesTheEditButShowsNoEditors) {
  WithSink();
  AddRows(1);
  m_grid.StyleFlags() |= GRID_READONLY;
  m_grid.SelectRow(0);
  m_sink.Take();
  m_grid.OnKeyDown(eKeyEnter);
  EXPECT_EQ((std::vector<std::string>{"editstarting 0"}), m_sink.Take());
  EXPECT_FALSE(m_grid.IsEditing());
  EXPECT_FALSE(Editor(0).m_bShown);
}

TEST_F(GridCtrlTest, EditLoadsCommitsAndCancels) {
  WithSink();
  AddRows(2);
  m_grid.SetItem(1, 2, CGridValue::Integer(2));
  m_grid.SelectRow(1);
  m_sink.Take();
  m_host.m_vecLog.clear();
  // Row -1 takes the selected row, and column 1 names the editor that gets the focus. Editors of
  // the whole row are shown, not only the focused one.
  ASSERT_TRUE(m_grid.BeginEdit(-1, 1));
  EXPECT_EQ((std::vector<std::string>{"editstarting 1", "editstarted 1"}), m_sink.Take());
  EXPECT_EQ((std::vector<std::string>{"focus 1"}), m_host.m_vecLog);
  EXPECT_TRUE(Editor(0).m_bShown);
  // The editor fills the inner cell rectangle: 32 + 2 on the left, 131 - 2 on the right, and 21 to
  // 38 for the second row.
  EXPECT_EQ((tagRect{34, 21, 129, 38}), Editor(0).m_rect);
  EXPECT_EQ(38 + 100, Editor(2).m_rect.bottom) << "the drop-down's rectangle holds its list";
  EXPECT_EQ("row1", Editor(0).m_strText);
  EXPECT_EQ("10", Editor(1).m_strText);
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), Editor(2).m_vecItems);
  // The stored value 2 is looked up among the entries and selects item 1; the item index and the
  // entry's value are different numbers.
  EXPECT_EQ(1, Editor(2).m_nItem);

  // Escape cancels: nothing stored.
  Editor(0).m_strText = "changed";
  EXPECT_TRUE(m_grid.OnEditorKey(0, eKeyEscape, false));
  EXPECT_FALSE(m_grid.IsEditing());
  EXPECT_FALSE(Editor(0).m_bShown);
  EXPECT_EQ("row1", m_grid.GetItem(1, 0)->AsText());

  // Enter commits the changed columns, converted.
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  Editor(0).m_strText = "renamed";
  Editor(1).m_strText = "33";
  Editor(2).m_nItem = 0;
  // Enter in one editor commits the whole row. Text is converted to the column's type, and
  // choosing item 0 in Kind stores that entry's value, 1. Focus then returns to the cell area.
  EXPECT_TRUE(m_grid.OnEditorKey(1, eKeyEnter, false));
  EXPECT_FALSE(m_grid.IsEditing());
  EXPECT_EQ("renamed", m_grid.GetItem(1, 0)->AsText());
  EXPECT_TRUE(*m_grid.GetItem(1, 1) == CGridValue::Integer(33));
  EXPECT_TRUE(*m_grid.GetItem(1, 2) == CGridValue::Integer(1));
  EXPECT_EQ("focus cells", m_host.m_vecLog.back());
}

// One column that fails to convert does not hold the edit open: EndEdit succeeds, the grid beeps
// once, and the cell keeps the 0 it was loaded with.
TEST_F(GridCtrlTest, EditorValuesThatDoNotConvertBeepAndKeepTheOrigin) {
  AddRows(1);
  m_grid.SelectRow(0);
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  Editor(1).m_strText = "ten";
  EXPECT_TRUE(m_grid.EndEdit(false));
  EXPECT_EQ(1, m_host.m_nBeeps);
  EXPECT_TRUE(*m_grid.GetItem(0, 1) == CGridValue::Integer(0));
}

// AddRow is called directly because AddRows would fill the cells. The editor reads as null while
// the cell is still empty; the two types differ, but committing must not count that as a change
// and overwrite the cell.
TEST_F(GridCtrlTest, EmptyTextReadsAsNullAndChangesNothingOverNull) {
  const int32_t nRow = m_grid.AddRow();
  m_grid.SelectRow(nRow);
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  EXPECT_EQ("", Editor(0).m_strText);
  EXPECT_EQ(VT_NULL, m_grid.ReadEditor(0).Type());
  EXPECT_TRUE(m_grid.EndEdit(false));
  EXPECT_EQ(VT_EMPTY, m_grid.GetItem(nRow, 0)->Type()) << "nothing was stored";
}

// The letter é takes two bytes in UTF-8, so 255 characters are 510 bytes. A limit counted in bytes
// would fail here.
TEST_F(GridCtrlTest, EditorTextIsReadUpTo255Characters) {
  AddRows(1);
  m_grid.SelectRow(0);
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  std::string strLong;
  for (int i = 0; i < 300; ++i) strLong += "é";
  Editor(0).m_strText = strLong;
  const CGridValue read = m_grid.ReadEditor(0);
  EXPECT_EQ(255u * 2, read.AsText().size());
}

TEST_F(GridCtrlTest, RefusalsKeepTheStateAsItWas) {
  WithSink();
  AddRows(2);
  m_grid.SelectRow(0);
  m_sink.m_bRefuseSel = true;
  EXPECT_FALSE(m_grid.SelectRow(1));
  EXPECT_EQ(0, m_grid.SelectedRow());
  m_sink.m_bRefuseSel = false;

  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  m_sink.m_bRefuseEnd = true;
  Editor(0).m_strText = "kept open";
  // A refused end leaves the editors visible and the typed text in them, so the user can go on.
  EXPECT_FALSE(m_grid.EndEdit(false));
  EXPECT_TRUE(m_grid.IsEditing());
  EXPECT_TRUE(Editor(0).m_bShown);
  EXPECT_FALSE(m_grid.SelectRow(1)) << "a selection change ends the edit first";
  EXPECT_EQ(0, m_grid.SelectedRow());
  // Cancelling works while the sink still refuses, and it drops the typed text, as the unchanged
  // cell shows below.
  EXPECT_TRUE(m_grid.EndEdit(true)) << "a cancel is not asked";
  m_sink.m_bRefuseEnd = false;
  EXPECT_EQ("row0", m_grid.GetItem(0, 0)->AsText());

  m_sink.m_bRefuseDelete = true;
  EXPECT_FALSE(m_grid.DeleteRow(0));
  EXPECT_EQ(2, m_grid.RowCount());
  EXPECT_EQ(0, m_grid.SelectedRow());
}

TEST_F(GridCtrlTest, AddRowCommandSelectsScrollsAndEdits) {
  WithSink();
  AddRows(8);
  m_sink.Take();
  ASSERT_TRUE(m_grid.OnCommand(ID_GRID_ADDROW));
  EXPECT_EQ(9, m_grid.RowCount());
  EXPECT_EQ(8, m_grid.SelectedRow());
  // Nine rows of 20 pixels in a page of 100 leave an offset of 80, which puts the new row at the
  // bottom of the view.
  EXPECT_EQ(9 * 20 - 100, m_grid.Offset().y);
  EXPECT_TRUE(m_grid.IsEditing());
  // The order is part of the contract: the row exists before it is selected, and it is selected
  // before its edit begins.
  EXPECT_EQ((std::vector<std::string>{"rowadded 8", "selchanging 8", "selchanged 8", "editstarting 8", "editstarted 8"}),
            m_sink.Take());
  // Deleting the selected row ends the edit and leaves nothing selected.
  ASSERT_TRUE(m_grid.OnCommand(ID_GRID_DELETEROW));
  EXPECT_EQ(8, m_grid.RowCount());
  EXPECT_EQ(-1, m_grid.SelectedRow());
  EXPECT_FALSE(m_grid.IsEditing());
  EXPECT_FALSE(m_grid.OnCommand(12345));
}

TEST_F(GridCtrlTest, MouseSelectsAndDoubleClickEdits) {
  AddRows(3);
  // The argument is only the y position in the view: 45 / 20 gives row 2, and 75 falls in a fourth
  // row that does not exist.
  m_grid.OnButtonDown(45);
  EXPECT_EQ(2, m_grid.SelectedRow());
  m_grid.OnButtonDown(75);
  EXPECT_EQ(-1, m_grid.SelectedRow()) << "below the last row nothing is selected";
  m_host.m_vecLog.clear();
  m_grid.OnButtonDown(25);
  // The x position picks the editor to focus: 140 lies in Count, which covers 132-191.
  m_grid.OnDoubleClick(140, 25);
  EXPECT_TRUE(m_grid.IsEditing());
  EXPECT_EQ("focus 1", m_host.m_vecLog.at(m_host.m_vecLog.size() - 1));
}

TEST_F(GridCtrlTest, ChangesAreReportedOnlyWhenTheyDiffer) {
  WithSink();
  AddRows(1);
  m_grid.SelectRow(0);
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  m_sink.Take();
  // The editor still holds the text loaded from the cell, so reporting a change event alone must
  // produce no notification.
  m_grid.OnEditorChanged(0);
  EXPECT_TRUE(m_sink.Take().empty());
  Editor(0).m_strText = "";
  m_grid.OnEditorChanged(0);
  Editor(1).m_strText = "5";
  m_grid.OnEditorChanged(1);
  // The leading 7 is the control id from SetUp, and the number after the column name is the
  // value's type. The change is reported while the edit is still open, before anything is
  // committed.
  EXPECT_EQ((std::vector<std::string>{"cellchanged 7 Name 8 ", "cellchanged 7 Count 3 5"}), m_sink.Take());
}

// Adds a drop-down that accepts typing and starts with its row in edit mode. The column and its
// entries come before BeginEdit, so that the loaded editors include column 3.
class GridDropdownTest : public GridCtrlTest {
 protected:
  void SetUp() override {
    GridCtrlTest::SetUp();
    ASSERT_EQ(3, m_grid.AddColumn("Word", 80, eCellDropdown, 0, VT_BSTR));
    for (const char* psz : {"xyz", "abcd", "abxx", "Abz"}) m_grid.AddColumnEntry(3, CGridValue::Text(psz), CGridValue::Text(psz));
    AddRows(1);
    m_grid.SelectRow(0);
    ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  }
};

TEST_F(GridDropdownTest, TypedTextIsCompletedFromTheList) {
  CTestEditor& editor = Editor(3);
  editor.m_strText = "ab";
  // Typing \"ab\" finds item 1, the first match, and fills in the rest. The added part, from 2 to
  // 4, is selected so that the next typed character replaces it.
  m_grid.OnDropdownKeyUp(3, eKeyOther);
  EXPECT_EQ("abcd", editor.m_strText);
  EXPECT_EQ(1, editor.m_nItem);
  EXPECT_EQ((std::pair<int32_t, int32_t>{2, 4}), editor.m_selection);
  // Keys that move or delete leave the text alone.
  editor.m_strText = "ab";
  m_grid.OnDropdownKeyUp(3, eKeyBackspace);
  EXPECT_EQ("ab", editor.m_strText);
  // The search starts after item 0 and comes round to it, without regard to case.
  editor.m_strText = "X";
  m_grid.OnDropdownKeyUp(3, eKeyOther);
  // The typed capital is kept and only the missing tail \"yz\" comes from the list item.
  EXPECT_EQ("Xyz", editor.m_strText);
  EXPECT_EQ(0, editor.m_nItem);
  editor.m_strText = "q";
  // The completion before left item 0 current; it is cleared so that the null below comes from the
  // unmatched text and not from an old choice.
  editor.m_nItem = -1;
  m_grid.OnDropdownKeyUp(3, eKeyOther);
  EXPECT_EQ("q", editor.m_strText);
  EXPECT_EQ(VT_NULL, m_grid.ReadEditor(3).Type()) << "text matching no item reads as null";
}

// While a list is open, Enter and Escape are returned as not handled and the edit goes on. With
// the list closed, the same Enter ends it.
TEST_F(GridDropdownTest, EnterWithTheListOpenDoesNotEndTheEdit) {
  EXPECT_FALSE(m_grid.OnEditorKey(2, eKeyEnter, true));
  EXPECT_FALSE(m_grid.OnEditorKey(3, eKeyEscape, true));
  EXPECT_TRUE(m_grid.IsEditing());
  EXPECT_FALSE(m_grid.OnEditorKey(2, eKeyOther, false));
  EXPECT_TRUE(m_grid.OnEditorKey(2, eKeyEnter, false));
  EXPECT_FALSE(m_grid.IsEditing());
}

TEST_F(GridCtrlTest, DatePickersLoadAndReadDates) {
  ASSERT_EQ(3, m_grid.AddColumn("Day", 80, eCellDate, 0, VT_DATE));
  ASSERT_EQ(4, m_grid.AddColumn("At", 80, eCellTime, 0, VT_DATE));
  AddRows(2);
  const double dWhen = *DateFromParts({2026, 12, 16, 3, 4, 5});
  m_grid.SetItem(0, 3, CGridValue::Date(dWhen));
  m_grid.SetItem(0, 4, CGridValue::Text("2026-12-16 03:04:05"));
  m_grid.SelectRow(0);
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  // Both pickers receive the full date and time, also the time column, whose cell was set from
  // text. The time of day is removed only when the date column is read back, and the time column
  // keeps its day.
  EXPECT_EQ(dWhen, Editor(3).m_dDate);
  EXPECT_EQ(dWhen, Editor(4).m_dDate);
  EXPECT_EQ(*DateFromParts({2026, 12, 16}), m_grid.ReadEditor(3).AsDouble()) << "a date cell clears the time";
  EXPECT_EQ(dWhen, m_grid.ReadEditor(4).AsDouble());
  // The edit is cancelled before the selection moves, since changing the row would otherwise end
  // the edit itself.
  ASSERT_TRUE(m_grid.EndEdit(true));
  // A row without dates loads the no-value state and reads as null.
  m_grid.SelectRow(1);
  ASSERT_TRUE(m_grid.BeginEdit(-1, -1));
  EXPECT_FALSE(Editor(3).m_dDate.has_value());
  EXPECT_EQ(VT_NULL, m_grid.ReadEditor(3).Type());
}

TEST_F(GridCtrlTest, EmptyGridPaintsBackgroundHeaderAndColumnLines) {
  m_grid.SetBkColorIndex(COLOR_BTNFACE);
  const std::vector<tagPaintOp> vecCells = m_grid.PaintCells({0, 0, 300, 100}, SixPixels);
  // One background fill and one line per column, drawn on the column's last pixel: 32 + 100 - 1 =
  // 131 for the first and 271 for the third.
  ASSERT_EQ(4u, vecCells.size());
  EXPECT_EQ(tagPaintOp::eFill, vecCells[0].eKind);
  EXPECT_EQ(COLOR_BTNFACE, vecCells[0].nColorIndex);
  EXPECT_EQ((tagRect{0, 0, 300, 100}), vecCells[0].rect);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(tagPaintOp::eLine, vecCells[i].eKind);
  EXPECT_EQ(131, vecCells[1].rect.left);
  EXPECT_EQ(271, vecCells[3].rect.left);
  const std::vector<tagPaintOp> vecHeader = m_grid.PaintHeader(300, SixPixels);
  // Two operations come first, then two for each column with the caption as the second. Captions
  // are therefore at indexes 3, 5 and 7. Kind is 24 pixels wide, and (76 - 24) / 2 = 26.
  ASSERT_EQ(1u + 1 + 3 * 2, vecHeader.size());
  EXPECT_EQ("Name", vecHeader[3].strText);
  EXPECT_TRUE(vecHeader[3].bBold);
  EXPECT_EQ(26, vecHeader[7].nTextX) << "Kind is centred in 76 pixels";
}

TEST_F(GridCtrlTest, RowsPaintNumbersSelectionAndSinkColours) {
  WithSink();
  AddRows(2);
  m_grid.SelectRow(1);
  m_grid.StyleFlags() &= ~GRID_VLINES;
  const std::vector<tagPaintOp> vecOps = m_grid.PaintCells({0, 0, 300, 100}, SixPixels);
  std::vector<std::string> vecTexts;
  int32_t nSunken = 0, nCustom = 0, nHighlight = 0, nVertical = 0;
  // The comparisons add 0 or 1 to the counters. A line counts as vertical when its left and right
  // are equal.
  for (const tagPaintOp& op : vecOps) {
    if (op.eKind == tagPaintOp::eText) vecTexts.push_back(op.strText);
    nSunken += op.eKind == tagPaintOp::eSunkenBox;
    nCustom += op.bRgb && op.dwRgb == 0x0000FF;
    nHighlight += op.eKind == tagPaintOp::eFill && op.nColorIndex == COLOR_HIGHLIGHT;
    nVertical += op.eKind == tagPaintOp::eLine && op.rect.left == op.rect.right;
  }
  // Each row gives its number, counted from 1, and then its three cells. The unset Kind cell still
  // produces a text operation, with an empty string.
  EXPECT_EQ((std::vector<std::string>{"1", "row0", "0", "", "2", "row1", "10", ""}), vecTexts);
  EXPECT_EQ(1, nSunken) << "the selected row's number box";
  EXPECT_EQ(1, nCustom) << "the sink colours row 0's Name only; the selected row is not asked";
  EXPECT_EQ(1, nHighlight);
  EXPECT_EQ(1, nVertical) << "without vertical lines only the content's right end";
  m_grid.SetRedraw(false);
  EXPECT_TRUE(m_grid.PaintCells({0, 0, 300, 100}, SixPixels).empty());
}

TEST_F(GridCtrlTest, CaptionWiderThanItsColumnIsShortened) {
  ASSERT_EQ(3, m_grid.AddColumn("A very long caption", 40, eCellNone, 2, VT_BSTR));
  const std::vector<tagPaintOp> vecHeader = m_grid.PaintHeader(400, SixPixels);
  // A column of 40 pixels leaves 36 for the caption, which is room for six characters: three of
  // the text and three dots. The shortened caption starts at 0 although the column is aligned
  // right.
  EXPECT_EQ("A v...", vecHeader.back().strText);
  EXPECT_EQ(0, vecHeader.back().nTextX);
}

}  // namespace
