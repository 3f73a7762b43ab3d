#pragma once

// The camera control's own table: a header strip with the column captions over a scrolling cell
// area that shows rows of typed values, selects a row, resizes columns with the mouse and, unless
// read-only, edits a whole row in place with one editor per column. This class holds all of it
// without any window: the geometry, the keys, the context commands, the edit protocol and what to
// paint. The window side (CGridCtrlWidget, or a test) supplies the editors and the host services
// through IGridHost, and the owner may register an IGridCtrlEvents sink. UI thread only.
//
// Coordinates: "content" coordinates count from the first row's top-left corner; "view"
// coordinates are those of the cell area's client, content minus the scroll offsets. The header
// strip is one row pitch high above the cell area.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGridValue.h"

namespace CameraGrid {

// System colour indexes the grid paints with.
enum eSystemColor : int32_t {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
};

// Style flags.
constexpr uint32_t GRID_ROWNUMBERS = 1;
constexpr uint32_t GRID_ALLOWADDDELETE = 2;
constexpr uint32_t GRID_READONLY = 4;
constexpr uint32_t GRID_VLINES = 8;
constexpr uint32_t GRID_HLINES = 16;

// Commands of the context menu and the Insert and Delete keys.
constexpr int32_t ID_GRID_ADDROW = 40705;
constexpr int32_t ID_GRID_EDITROW = 40706;
constexpr int32_t ID_GRID_DELETEROW = 40707;

// Cell types: what a column shows and which editor it has.
enum eCellType : int32_t {
  eCellNone = 0,          // never edited
  eCellText = 1,          // an edit box
  eCellDropdownList = 2,  // a drop-down list
  eCellDropdown = 3,      // an editable drop-down with auto-completion
  eCellDate = 4,          // a date picker
  eCellTime = 5,          // a time picker
};

enum eGridKey : int32_t {
  eKeyEnter, eKeyEscape, eKeyPageUp, eKeyPageDown, eKeyHome, eKeyEnd, eKeyUp, eKeyDown, eKeyLeft, eKeyRight,
  eKeyInsert, eKeyDelete, eKeyBackspace, eKeyTab, eKeyOther,
};

// Inclusive-left, exclusive-right rectangle as the painting uses it (right = left + width - 1 for
// a cell, as drawn).
struct tagRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const tagRect&) const = default;
};

struct tagPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const tagPoint&) const = default;
};

// The window side of one column's in-place editor. Only the calls of the column's cell type are
// made: text (SetText, Text), the two drop-downs (SetItems, SetCurrentItem, CurrentItem, CloseList,
// and for the editable one SetText, Text, SelectText), the date and time pickers (SetDate, Date).
class IGridEditor {
 public:
  virtual ~IGridEditor() = default;
  // Moves the editor onto the rectangle (view coordinates); bShow false hides it where it is.
  virtual void Place(const tagRect& rect, bool bShow) = 0;
  virtual void Focus() = 0;
  virtual void SetText(const std::string&) {}
  virtual std::string Text() const { return {}; }
  // Selects the characters nFrom to nTo (code points) of the text.
  virtual void SelectText(int32_t, int32_t) {}
  virtual void SetItems(const std::vector<std::string>&) {}
  virtual void SetCurrentItem(int32_t) {}
  virtual int32_t CurrentItem() const { return -1; }
  virtual void CloseList() {}
  // The picker's date-time, or its no-value state.
  virtual void SetDate(std::optional<double>) {}
  virtual std::optional<double> Date() const { return std::nullopt; }
};

// The window side of the grid.
class IGridHost {
 public:
  virtual ~IGridHost() = default;
  // The hidden editor of a new column (none for cell type 0).
  virtual std::unique_ptr<IGridEditor> CreateEditor(int32_t nColumn, eCellType eType, int32_t nAlignment) = 0;
  // The warning beep of a value that does not convert.
  virtual void Beep() = 0;
  // Repaints: the whole cell area, the header strip, one cell (view rectangle).
  virtual void InvalidateCells() {}
  virtual void InvalidateHeader() {}
  virtual void RedrawCell(const tagRect&) {}
  virtual void FocusCellArea() {}
  // The scroll offsets or the content size changed.
  virtual void ScrollChanged() {}
  // A number with two decimals in the user's number format; a date (bTime false) or time of day
  // in the system's formats.
  virtual std::string FormatNumber(double dValue) const;
  virtual std::string FormatDate(double dDate, bool bTime) const;
};

// Notifications; every call passes first the grid's control id. Defaults accept.
class IGridCtrlEvents {
 public:
  virtual ~IGridCtrlEvents() = default;
  virtual bool OnSelChanging(int32_t, int32_t) { return true; }
  virtual void OnSelChanged(int32_t, int32_t) {}
  virtual void OnEditStarted(int32_t, int32_t) {}
  virtual bool OnRowDeleting(int32_t, int32_t) { return true; }
  virtual void OnRowAdded(int32_t, int32_t) {}
  virtual void OnCellChanged(int32_t, const std::string&, const CGridValue&) {}
  virtual void OnEditStarting(int32_t, int32_t) {}
  // A colour (0x00BBGGRR) for the cell, or -1 for the default.
  virtual int32_t GetCellColor(int32_t, int32_t, const std::string&) { return -1; }
  virtual bool OnEditEnding(int32_t) { return true; }
};

// One drawing step, in the coordinates of the strip or cell area being painted.
struct tagPaintOp {
  enum eKind { eFill, eRaisedBox, eSunkenBox, eText, eLine } eKind = eFill;
  tagRect rect;            // fill, box, text rectangle; a line from (left, top) to (right, bottom)
  int32_t nColorIndex = 0; // system colour index, unless bRgb
  bool bRgb = false;
  uint32_t dwRgb = 0;      // 0x00BBGGRR
  std::string strText;     // eText: what to draw (already shortened) ...
  int32_t nTextX = 0;      // ... at this x inside the rectangle
  bool bBold = false;      // eText: the header's bold font
};

// The text to draw inside a rectangle of the given width and where: a text wider than the
// rectangle is shortened to its first n characters and "..." (n from length - 1 down to 3, one
// shortening always made) and drawn at the left edge; otherwise it is aligned (0 left, 1 centre,
// 2 right, anything else left). Characters are UTF-8 code points.
struct tagFittedText {
  std::string strText;
  int32_t nX = 0;
};
using TextWidth = std::function<int32_t(const std::string&)>;
tagFittedText FitTextInRect(const std::string& strText, int32_t nWidth, int32_t nAlignment, const TextWidth& fnWidth);

struct tagContextMenuItem {
  int32_t nCommand = 0;
  std::string strText;
  bool bEnabled = true;
};

class CGridCtrl {
 public:
  static constexpr int32_t kRowNumberWidth = 32;
  static constexpr int32_t kMinimumColumnWidth = 20;
  static constexpr size_t kEditorTextLimit = 255;  // characters

  CGridCtrl();
  ~CGridCtrl();
  CGridCtrl(const CGridCtrl&) = delete;
  CGridCtrl& operator=(const CGridCtrl&) = delete;

  // Set by the window side before columns are added; the host outlives the grid's use.
  void SetHost(IGridHost* pHost) { m_pHost = pHost; }
  void SetEventSink(IGridCtrlEvents* pSink) { m_pSink = pSink; }
  void SetControlId(int32_t nId) { m_nControlId = nId; }
  // The height of a drop-down list in the grid's font; the pitch is 3 more.
  void SetRowHeight(int32_t nHeight);
  // The cell area's client size (view pixels).
  void SetClientSize(int32_t nWidth, int32_t nHeight);

  uint32_t& StyleFlags() { return m_dwStyle; }
  uint32_t StyleFlags() const { return m_dwStyle; }
  void SetBkColorIndex(int32_t nIndex);
  int32_t BkColorIndex() const { return m_nBkColorIndex; }
  // Painting and layout on or off; switching on updates the layout.
  void SetRedraw(bool bRedraw);

  // Columns. Types 4 and 5 store dates whatever value type is passed; an unknown value type is
  // refused (-1). The name is the caption when none is given. The column's index, or -1.
  int32_t AddColumn(const std::string& strCaption, int32_t nWidth, int32_t nCellType, int32_t nAlignment,
                    uint16_t wValueType, const std::string* pName = nullptr);
  // A drop-down entry (stored value, display text) of a column; false for a column out of range.
  bool AddColumnEntry(int32_t nColumn, const CGridValue& value, const CGridValue& display);
  // Index of the column of that name (case-insensitive, last match first), or -1.
  int32_t FindColumn(const std::string& strName) const;
  int32_t ColumnCount() const { return static_cast<int32_t>(m_vecColumns.size()); }
  int32_t ColumnWidth(int32_t nColumn) const;
  std::string ColumnName(int32_t nColumn) const;
  std::string ColumnCaption(int32_t nColumn) const;
  eCellType CellType(int32_t nColumn) const;
  uint16_t ValueType(int32_t nColumn) const;
  int32_t Alignment(int32_t nColumn) const;

  // Rows. AddRow refuses (-1) a grid without columns. DeleteRow asks the sink, ends any edit and
  // clears the selection; false when refused or out of range.
  int32_t AddRow();
  bool DeleteRow(int32_t nRow);
  int32_t RowCount() const { return static_cast<int32_t>(m_vecRows.size()); }
  // Stores a value converted to the column's type (empty and null as null); one that does not
  // convert beeps and stores the column's origin value. Out-of-range rows, columns and unknown
  // names are refused (false) and nothing is stored.
  bool SetItem(int32_t nRow, int32_t nColumn, const CGridValue& value);
  bool SetItem(int32_t nRow, const std::string& strColumnName, const CGridValue& value);
  // The stored value; nothing out of range.
  std::optional<CGridValue> GetItem(int32_t nRow, int32_t nColumn) const;
  // The text a cell shows.
  std::string FormatText(int32_t nColumn, const CGridValue& value) const;

  // Geometry.
  int32_t RowHeight() const { return m_nRowHeight; }
  int32_t Pitch() const { return m_nRowHeight + 3; }
  int32_t DataStart() const { return (m_dwStyle & GRID_ROWNUMBERS) ? kRowNumberWidth : 0; }
  int32_t TotalWidth() const;
  int32_t TotalHeight() const;
  tagPoint Offset() const { return {m_nOffsetX, m_nOffsetY}; }
  tagPoint ClientSize() const { return {m_nClientWidth, m_nClientHeight}; }
  // A page: the whole rows that fit in the client.
  int32_t PageHeight() const;
  // View rectangle of a cell; the inset one is where text and editors go. Nothing out of range.
  std::optional<tagRect> CellRect(int32_t nRow, int32_t nColumn, bool bInset) const;
  int32_t RowFromPoint(int32_t nViewY) const;
  int32_t ColumnFromPoint(int32_t nViewX) const;
  // Scrolls to the offsets, kept within the content; tells the host and repaints the header when
  // the horizontal offset moved.
  void ScrollTo(int32_t nX, int32_t nY);
  void EnsureRowVisible(int32_t nRow);
  void UpdateLayout();

  // Selection and editing.
  int32_t SelectedRow() const { return m_nSelectedRow; }
  bool IsEditing() const { return m_bEditing; }
  bool SelectRow(int32_t nRow);
  // A row of -1 edits the selected row; another row is selected first. Out of range: false.
  bool BeginEdit(int32_t nRow, int32_t nFirstColumn);
  bool EndEdit(bool bCancel);
  // The column's editor value as its cell type reads it (beeps and gives the origin value when it
  // does not convert).
  CGridValue ReadEditor(int32_t nColumn);
  CGridValue OriginValue(int32_t nColumn) const;
  IGridEditor* Editor(int32_t nColumn) const;

  // Reports from the editors: a changed content (focus lost, selection or date changed), a key
  // (Enter commits, Escape cancels while no drop-down list is open; true when consumed), a key
  // released in the editable drop-down (auto-completion).
  void OnEditorChanged(int32_t nColumn);
  bool OnEditorKey(int32_t nColumn, eGridKey eKey, bool bListOpen);
  void OnDropdownKeyUp(int32_t nColumn, eGridKey eKey);

  // Input of the cell area and the header (view coordinates).
  void OnButtonDown(int32_t nViewY);
  void OnDoubleClick(int32_t nViewX, int32_t nViewY);
  void OnKeyDown(eGridKey eKey);
  bool OnCommand(int32_t nCommand);
  // The context menu at a screen point (both coordinates negative: opened from the keyboard, at
  // client point (10, 10) of the control, whose screen origin is given); nothing without
  // GRID_ALLOWADDDELETE.
  struct tagContextMenu {
    tagPoint ptScreen;
    std::vector<tagContextMenuItem> vecItems;
  };
  std::optional<tagContextMenu> ContextMenu(tagPoint ptScreen, tagPoint ptControlOrigin) const;
  // Column resizing on the header: whether the sizing cursor shows, press, drag and release.
  bool HeaderSizingCursor(int32_t nX, int32_t nY) const;
  bool OnHeaderPress(int32_t nX, int32_t nY);
  // The tracking line's x while resizing, or nothing.
  std::optional<int32_t> OnHeaderDrag(int32_t nX);
  bool OnHeaderRelease(int32_t nX);
  int32_t ResizingColumn() const { return m_nResizingColumn; }

  // What to paint: the cell area over a view rectangle, the header strip of the given width.
  std::vector<tagPaintOp> PaintCells(const tagRect& clip, const TextWidth& fnWidth) const;
  std::vector<tagPaintOp> PaintHeader(int32_t nWidth, const TextWidth& fnWidth) const;

 private:
  struct tagColumn;
  struct tagRow;

  bool ColumnInRange(int32_t nColumn) const { return nColumn >= 0 && nColumn < ColumnCount(); }
  bool RowInRange(int32_t nRow) const { return nRow >= 0 && nRow < RowCount(); }
  bool Editable(int32_t nColumn) const;
  int32_t ColumnLeft(int32_t nColumn) const;  // content x
  void PlaceEditors(bool bShow);
  void LoadEditor(int32_t nColumn, const CGridValue& value);
  void CommitEdit();
  void OnAddRowCommand();
  void Beep() const;
  IGridHost& Host() const;

  IGridHost* m_pHost = nullptr;
  IGridCtrlEvents* m_pSink = nullptr;
  int32_t m_nControlId = 0;
  uint32_t m_dwStyle = GRID_ROWNUMBERS | GRID_VLINES | GRID_HLINES;
  int32_t m_nBkColorIndex = COLOR_WINDOW;
  bool m_bRedraw = true;
  int32_t m_nRowHeight = 18;
  int32_t m_nClientWidth = 0;
  int32_t m_nClientHeight = 0;
  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;
  int32_t m_nSelectedRow = -1;
  bool m_bEditing = false;
  int32_t m_nResizingColumn = -1;
  int32_t m_nResizeOrigin = 0;  // the resized column's left edge, view x
  std::optional<int32_t> m_nTrackingX;
  std::vector<std::unique_ptr<tagColumn>> m_vecColumns;
  std::vector<std::unique_ptr<tagRow>> m_vecRows;
};

}  // namespace CameraGrid
