/*
 * Holds the rows, columns, scroll offsets, selection and edit state of the grid and turns input
 * into changes of them. Mouse, key and menu input ends in SelectRow, BeginEdit or ScrollTo. An
 * edit loads a row's values into the column editors, and EndEdit reads them back, converts them
 * and stores the changed ones through SetItem. Whatever moves the selection or deletes a row ends
 * the edit first, because the commit writes to the selected row. Painting changes no state: it
 * returns a list of drawing steps for the window side to carry out in order.
 */
#include "CGridCtrl.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace CameraGrid {

namespace {

// Null stands for empty when two values are compared or stored.
CGridValue NullForEmpty(const CGridValue& value) { return value.IsEmptyOrNull() ? CGridValue::Null() : value; }

// Byte offsets of the code points of a UTF-8 text (and its length at the end).
std::vector<size_t> CharacterStarts(const std::string& strText) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so every other byte starts a character. "aé"
  // is the bytes 61 C3 A9 and gives 0, 1 and the end 3, one entry more than it has characters.
  std::vector<size_t> vecStarts;
  for (size_t i = 0; i < strText.size(); ++i) {
    if ((static_cast<unsigned char>(strText[i]) & 0xC0) != 0x80) vecStarts.push_back(i);
  }
  vecStarts.push_back(strText.size());
  return vecStarts;
}

size_t CharacterCount(const std::string& strText) { return CharacterStarts(strText).size() - 1; }

// The first n characters, never cutting inside one.
std::string FirstCharacters(const std::string& strText, size_t nCount) {
  const std::vector<size_t> vecStarts = CharacterStarts(strText);
  // A count that reaches the text's length returns the whole text, which also keeps the index
  // below in range. For "aé" a count of 1 cuts at byte 1 and a count of 2 returns everything.
  if (nCount + 1 >= vecStarts.size()) return strText;
  return strText.substr(0, vecStarts[nCount]);
}

// The length test also lets a caller cut strText at the prefix's size without running past its
// end.
bool StartsWithNoCase(const std::string& strText, const std::string& strPrefix) {
  return strText.size() >= strPrefix.size() && strncasecmp(strText.c_str(), strPrefix.c_str(), strPrefix.size()) == 0;
}

// A text drawn into a rectangle, shortened or aligned to fit it.
tagPaintOp TextOp(const tagRect& rect, const std::string& strText, int32_t nAlignment, int32_t nColor, bool bBold,
                  const TextWidth& fnWidth) {
  tagFittedText fitted = FitTextInRect(strText, rect.right - rect.left, nAlignment, fnWidth);
  tagPaintOp op;
  op.eKind = tagPaintOp::eText;
  op.rect = rect;
  op.nColorIndex = nColor;
  op.strText = std::move(fitted.strText);
  op.nTextX = fitted.nX;
  op.bBold = bBold;
  return op;
}

}  // namespace

// The plain format for a host without its own: 1234.5 gives "1234.50", with no grouping of
// thousands.
std::string IGridHost::FormatNumber(double dValue) const {
  char acText[64];
  std::snprintf(acText, sizeof acText, "%.2f", dValue);
  return acText;
}

std::string IGridHost::FormatDate(double dDate, bool bTime) const {
  const std::optional<tagDateTime> st = PartsFromDate(dDate);
  // A date outside the supported years has no parts and shows as an empty text.
  if (!st) return {};
  char acText[32];
  if (bTime) {
    std::snprintf(acText, sizeof acText, "%02d:%02d:%02d", st->nHour, st->nMinute, st->nSecond);
  } else {
    std::snprintf(acText, sizeof acText, "%04d-%02d-%02d", st->nYear, st->nMonth, st->nDay);
  }
  return acText;
}

// With 10 pixels a character, "Entrance" is 80 wide. In 75 pixels the loop tries "Entranc..."
// (100), "Entran..." (90) and "Entra..." (80) before "Entr..." (70) fits.
tagFittedText FitTextInRect(const std::string& strText, int32_t nWidth, int32_t nAlignment, const TextWidth& fnWidth) {
  const int32_t nTextWidth = fnWidth(strText);
  if (nTextWidth > nWidth) {
    const size_t nLength = CharacterCount(strText);
    std::string strShort;
    // One shortening is always made; the last one tried is drawn even when it is still too wide.
    for (size_t n = nLength >= 1 ? nLength - 1 : 0;; --n) {
      strShort = FirstCharacters(strText, n) + "...";
      // Leaving at 3 or below also keeps the unsigned counter from going under zero: a text of two
      // characters starts at n = 1 and gets a single pass.
      if (fnWidth(strShort) <= nWidth || n <= 3) break;
    }
    return {strShort, 0};
  }
  switch (nAlignment) {
    case 1: return {strText, nWidth / 2 - nTextWidth / 2};
    case 2: return {strText, nWidth - nTextWidth};
    default: return {strText, 0};
  }
}

// The origin has two uses during an edit: CommitEdit compares the editor's value with it to find
// changes, and it is the fallback when a value does not convert.
struct CGridCtrl::tagColumn {
  std::string strName;
  std::string strCaption;
  int32_t nWidth = 0;
  eCellType eType = eCellNone;
  bool bHasCell = false;  // a known cell type; other columns draw nothing and are never edited
  std::unique_ptr<IGridEditor> pEditor;
  std::vector<std::pair<CGridValue, CGridValue>> vecEntries;  // value, display text
  // Kept apart from vecEntries so that an item index from the editor still finds its value when
  // entries are added while the list is shown.
  std::vector<CGridValue> vecListValues;  // the values of the items now in the drop-down's list
  CameraGrid::eValueType eValueType = VT_BSTR;
  int32_t nAlignment = 0;
  CGridValue origin;  // the value last loaded into the editor
};

// Sized when the row is added and not extended by a later AddColumn, so code that indexes the
// values checks their size first.
struct CGridCtrl::tagRow {
  std::vector<CGridValue> vecValues;
};

CGridCtrl::CGridCtrl() = default;

CGridCtrl::~CGridCtrl() {
  // Rows go last first, then the columns with their editors.
  while (!m_vecRows.empty()) m_vecRows.pop_back();
  m_vecColumns.clear();
}

IGridHost& CGridCtrl::Host() const {
  // Without a window the grid still works: no editors, no repaints, the plain number formats.
  struct CNoHost : IGridHost {
    std::unique_ptr<IGridEditor> CreateEditor(int32_t, eCellType, int32_t) override { return nullptr; }
    void Beep() override {}
  };
  static CNoHost s_noHost;
  return m_pHost != nullptr ? *m_pHost : s_noHost;
}

void CGridCtrl::Beep() const { Host().Beep(); }

void CGridCtrl::SetRowHeight(int32_t nHeight) {
  // At least 1, so the pitch is at least 4 and the divisions by Pitch() cannot divide by zero.
  m_nRowHeight = std::max(1, nHeight);
  if (m_bRedraw) UpdateLayout();
}

void CGridCtrl::SetClientSize(int32_t nWidth, int32_t nHeight) {
  m_nClientWidth = std::max(0, nWidth);
  m_nClientHeight = std::max(0, nHeight);
  // Asked for here because the layout update repaints the header only when the horizontal offset
  // moves, not when the strip just gets wider.
  Host().InvalidateHeader();
  if (m_bRedraw) UpdateLayout();
}

void CGridCtrl::SetBkColorIndex(int32_t nIndex) {
  m_nBkColorIndex = nIndex;
  Host().InvalidateCells();
}

// While this is off both paint functions return no steps, and AddRow and SetItem skip their layout
// or repaint. A long fill can so be done with one update at the end.
void CGridCtrl::SetRedraw(bool bRedraw) {
  m_bRedraw = bRedraw;
  if (m_bRedraw) UpdateLayout();
}

int32_t CGridCtrl::AddColumn(const std::string& strCaption, int32_t nWidth, int32_t nCellType, int32_t nAlignment,
                             uint16_t wValueType, const std::string* pName) {
  // Must come before the type check: for date and time columns the caller's value type is
  // replaced, so even an unknown one is accepted.
  if (nCellType == eCellDate || nCellType == eCellTime) wValueType = VT_DATE;
  if (!IsKnownValueType(wValueType)) return -1;
  auto pColumn = std::make_unique<tagColumn>();
  pColumn->strCaption = strCaption;
  pColumn->strName = pName != nullptr ? *pName : strCaption;
  pColumn->nWidth = std::max(0, nWidth);
  // An unknown cell type does not refuse the column. It takes its width, shows its caption and
  // stores values, but draws no cell text and gets no editor.
  pColumn->bHasCell = nCellType >= eCellNone && nCellType <= eCellTime;
  pColumn->eType = pColumn->bHasCell ? static_cast<eCellType>(nCellType) : eCellNone;
  pColumn->eValueType = static_cast<eValueType>(wValueType);
  pColumn->nAlignment = nAlignment;
  const int32_t nIndex = ColumnCount();
  if (pColumn->bHasCell && pColumn->eType != eCellNone) {
    // The host may return no editor, so every use of pEditor checks for null. The index passed is
    // the one the column gets from the push_back below.
    pColumn->pEditor = Host().CreateEditor(nIndex, pColumn->eType, nAlignment);
  }
  m_vecColumns.push_back(std::move(pColumn));
  UpdateLayout();
  Host().InvalidateHeader();
  return nIndex;
}

bool CGridCtrl::AddColumnEntry(int32_t nColumn, const CGridValue& value, const CGridValue& display) {
  if (!ColumnInRange(nColumn)) return false;
  // Duplicate values are kept. FormatText and LoadEditor both search from the end, so the entry
  // added last wins in both.
  m_vecColumns[nColumn]->vecEntries.emplace_back(value, display);
  return true;
}

int32_t CGridCtrl::FindColumn(const std::string& strName) const {
  for (int32_t i = ColumnCount() - 1; i >= 0; --i) {
    if (strcasecmp(m_vecColumns[i]->strName.c_str(), strName.c_str()) == 0) return i;
  }
  return -1;
}

// This accessor and the ones after it answer an index out of range with a neutral value, so
// callers need not check first.
int32_t CGridCtrl::ColumnWidth(int32_t nColumn) const { return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->nWidth : 0; }
std::string CGridCtrl::ColumnName(int32_t nColumn) const { return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->strName : std::string(); }
std::string CGridCtrl::ColumnCaption(int32_t nColumn) const { return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->strCaption : std::string(); }
eCellType CGridCtrl::CellType(int32_t nColumn) const { return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->eType : eCellNone; }
uint16_t CGridCtrl::ValueType(int32_t nColumn) const { return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->eValueType : VT_EMPTY; }
int32_t CGridCtrl::Alignment(int32_t nColumn) const { return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->nAlignment : 0; }

IGridEditor* CGridCtrl::Editor(int32_t nColumn) const {
  return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->pEditor.get() : nullptr;
}

CGridValue CGridCtrl::OriginValue(int32_t nColumn) const {
  return ColumnInRange(nColumn) ? m_vecColumns[nColumn]->origin : CGridValue();
}

// Does not ask for an editor. An editable column without one reads back its origin in ReadEditor,
// so a commit finds no change there.
bool CGridCtrl::Editable(int32_t nColumn) const {
  return ColumnInRange(nColumn) && m_vecColumns[nColumn]->bHasCell && m_vecColumns[nColumn]->eType != eCellNone;
}

int32_t CGridCtrl::AddRow() {
  // Rows hold one value per column; a grid without columns has nothing to hold.
  if (m_vecColumns.empty()) return -1;
  auto pRow = std::make_unique<tagRow>();
  // New cells are empty, not null. Both show as nothing, and NullForEmpty makes CommitEdit treat
  // them alike.
  pRow->vecValues.resize(m_vecColumns.size());
  m_vecRows.push_back(std::move(pRow));
  if (m_bRedraw) UpdateLayout();
  return RowCount() - 1;
}

// Any selection is cleared, even when another row is deleted, so no selected index has to be
// shifted when the later rows move up by one. The pending edit must be committed before the erase,
// while the selected index still names its row.
bool CGridCtrl::DeleteRow(int32_t nRow) {
  if (!RowInRange(nRow)) return false;
  if (m_pSink != nullptr && !m_pSink->OnRowDeleting(m_nControlId, nRow)) return false;
  // The selection is cleared through the usual path, which ends an edit first; if the edit may
  // not end (or the selection may not change), the row stays.
  if (m_nSelectedRow != -1 && !SelectRow(-1)) return false;
  if (m_bEditing && !EndEdit(false)) return false;
  m_vecRows.erase(m_vecRows.begin() + nRow);
  UpdateLayout();
  Host().InvalidateCells();
  return true;
}

// The result tells whether the cell exists, not whether the value was converted: "abc" set in a
// VT_I4 column beeps, stores the origin and still returns true.
bool CGridCtrl::SetItem(int32_t nRow, int32_t nColumn, const CGridValue& value) {
  if (!RowInRange(nRow) || !ColumnInRange(nColumn)) return false;
  tagColumn& column = *m_vecColumns[nColumn];
  std::vector<CGridValue>& vecValues = m_vecRows[nRow]->vecValues;
  // A row made before a column was added has no place for it.
  if (nColumn >= static_cast<int32_t>(vecValues.size())) return false;
  if (value.IsEmptyOrNull()) {
    vecValues[nColumn] = CGridValue::Null();
  } else if (std::optional<CGridValue> converted = value.ConvertedTo(column.eValueType)) {
    vecValues[nColumn] = std::move(*converted);
  } else {
    Beep();
    vecValues[nColumn] = column.origin;
  }
  if (m_bRedraw) {
    if (std::optional<tagRect> rect = CellRect(nRow, nColumn, false)) Host().RedrawCell(*rect);
  }
  return true;
}

bool CGridCtrl::SetItem(int32_t nRow, const std::string& strColumnName, const CGridValue& value) {
  const int32_t nColumn = FindColumn(strColumnName);
  if (nColumn < 0) return false;
  return SetItem(nRow, nColumn, value);
}

std::optional<CGridValue> CGridCtrl::GetItem(int32_t nRow, int32_t nColumn) const {
  if (!RowInRange(nRow) || !ColumnInRange(nColumn)) return std::nullopt;
  const std::vector<CGridValue>& vecValues = m_vecRows[nRow]->vecValues;
  // Nothing here means that the row is older than the column; an existing cell without content
  // gives an empty or null value instead.
  if (nColumn >= static_cast<int32_t>(vecValues.size())) return std::nullopt;
  return vecValues[nColumn];
}

// The cell type decides first, then the drop-down entries, then the number format. With the
// entries 1 = "One" and 2 = "Two", the value 2 shows "Two" and 7 shows "[7]".
std::string CGridCtrl::FormatText(int32_t nColumn, const CGridValue& value) const {
  if (!ColumnInRange(nColumn)) return {};
  const tagColumn& column = *m_vecColumns[nColumn];
  if (value.IsEmptyOrNull()) return {};
  if (column.eType == eCellDate || column.eType == eCellTime) {
    if (std::optional<CGridValue> date = value.ConvertedTo(VT_DATE)) {
      // Times are kept to 20 characters and dates to 32, as their fields hold.
      const bool bTime = column.eType == eCellTime;
      return FirstCharacters(Host().FormatDate(date->AsDouble(), bTime), bTime ? 20 : 32);
    }
  }
  if (!column.vecEntries.empty()) {
    for (auto it = column.vecEntries.rbegin(); it != column.vecEntries.rend(); ++it) {
      // Equality includes the type, so an entry with the integer 1 does not match a stored text
      // "1". Entries must be given in the column's value type to be found.
      if (it->first == value) return it->second.ToText();
    }
    return "[" + value.ToText() + "]";
  }
  if (column.eValueType == VT_R8) {
    if (std::optional<CGridValue> number = value.ConvertedTo(VT_R8)) return Host().FormatNumber(number->AsDouble());
  }
  return value.ToText();
}

int32_t CGridCtrl::TotalWidth() const {
  int32_t nWidth = DataStart();
  for (const auto& pColumn : m_vecColumns) nWidth += pColumn->nWidth;
  return std::max(1, nWidth);
}

int32_t CGridCtrl::TotalHeight() const { return std::max(1, Pitch() * RowCount()); }

// The division drops a partly shown row: a client of 100 with a pitch of 21 gives 4 rows, or 84
// pixels. A client lower than one row gives 0, which the paging keys have to allow for.
int32_t CGridCtrl::PageHeight() const { return Pitch() * (m_nClientHeight / Pitch()); }

int32_t CGridCtrl::ColumnLeft(int32_t nColumn) const {
  int32_t nLeft = DataStart();
  // Summed anew at each call, so a changed width needs no stored positions updated.
  for (int32_t i = 0; i < nColumn && i < ColumnCount(); ++i) nLeft += m_vecColumns[i]->nWidth;
  return nLeft;
}

// With the default height of 18, row 2 of a first column 120 wide, unscrolled and with row
// numbers, gives left 32, top 42, right 151, bottom 62. The inset one is 34, 43, 149, 61. The
// rectangle is not clipped and may lie outside the client.
std::optional<tagRect> CGridCtrl::CellRect(int32_t nRow, int32_t nColumn, bool bInset) const {
  if (!RowInRange(nRow) || !ColumnInRange(nColumn)) return std::nullopt;
  tagRect rect;
  rect.left = ColumnLeft(nColumn) - m_nOffsetX;
  rect.right = rect.left + m_vecColumns[nColumn]->nWidth - 1;
  rect.top = nRow * Pitch() - m_nOffsetY;
  rect.bottom = rect.top + m_nRowHeight + 2;
  if (bInset) {
    rect.left += 2;
    rect.right -= 2;
    rect.top += 1;
    rect.bottom = rect.top + m_nRowHeight;
  }
  return rect;
}

int32_t CGridCtrl::RowFromPoint(int32_t nViewY) const {
  const int32_t nContentY = nViewY + m_nOffsetY;
  // Needed before the division, which rounds towards zero and would turn -5 / 21 into row 0.
  if (nContentY < 0) return -1;
  const int32_t nRow = nContentY / Pitch();
  return RowInRange(nRow) ? nRow : -1;
}

int32_t CGridCtrl::ColumnFromPoint(int32_t nViewX) const {
  const int32_t nX = nViewX + m_nOffsetX - DataStart();
  // A point on the row numbers is left of the data and belongs to no column.
  if (nX < 0 || m_vecColumns.empty()) return -1;
  int32_t nRight = 0;
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    nRight += m_vecColumns[i]->nWidth;
    // The strict comparison gives a column's right edge to the next column and passes over columns
    // of width 0.
    if (nRight > nX) return i;
  }
  return -1;
}

// The only place that changes the offsets, so they always come from a clamp to the content at that
// moment. The host is told even when nothing moved, because UpdateLayout relies on this call to
// announce a changed content size.
void CGridCtrl::ScrollTo(int32_t nX, int32_t nY) {
  const int32_t nMaxX = std::max(0, TotalWidth() - m_nClientWidth);
  const int32_t nMaxY = std::max(0, TotalHeight() - m_nClientHeight);
  const int32_t nNewX = std::clamp(nX, 0, nMaxX);
  const int32_t nNewY = std::clamp(nY, 0, nMaxY);
  const bool bHorizontal = nNewX != m_nOffsetX;
  m_nOffsetX = nNewX;
  m_nOffsetY = nNewY;
  // The header's captions follow the horizontal offset only.
  if (bHorizontal) Host().InvalidateHeader();
  Host().ScrollChanged();
  Host().InvalidateCells();
}

// Scrolls by the least needed. With a pitch of 21 and a client of 100 at offset 0, row 5 ends at
// 126, so the view moves to 26; a row already in full view moves nothing.
void CGridCtrl::EnsureRowVisible(int32_t nRow) {
  if (!RowInRange(nRow)) return;
  const int32_t nTop = nRow * Pitch();
  if (nTop < m_nOffsetY) {
    ScrollTo(m_nOffsetX, nTop);
  } else if (nTop + Pitch() > m_nOffsetY + m_nClientHeight) {
    ScrollTo(m_nOffsetX, nTop + Pitch() - m_nClientHeight);
  }
}

// Ten rows of 21 in a client of 100 can be scrolled to 110. After two are deleted the content is
// 168 high, and the offset becomes 168 - 100 = 68.
void CGridCtrl::UpdateLayout() {
  const int32_t nOldX = m_nOffsetX;
  int32_t nY = m_nOffsetY;
  const int32_t nTotalHeight = TotalHeight();
  // When the view reached past the content's end (rows deleted, the window grew), the last row
  // is brought down to the bottom edge.
  if (nY + m_nClientHeight >= nTotalHeight && m_nClientHeight < nTotalHeight) nY = nTotalHeight - m_nClientHeight;
  ScrollTo(nOldX, nY);
}

// Either veto, of the change or of the edit's end, leaves the old selection in place. The edit
// must end before the index changes, since CommitEdit stores into the selected row. A row out of
// range clears the selection; the sink is asked with the row as passed and told the resulting one.
bool CGridCtrl::SelectRow(int32_t nRow) {
  if (m_pSink != nullptr && !m_pSink->OnSelChanging(m_nControlId, nRow)) return false;
  if (!EndEdit(false)) return false;
  m_nSelectedRow = RowInRange(nRow) ? nRow : -1;
  if (m_nSelectedRow != -1) EnsureRowVisible(m_nSelectedRow);
  Host().InvalidateCells();
  if (m_pSink != nullptr) m_pSink->OnSelChanged(m_nControlId, m_nSelectedRow);
  return true;
}

// Showing must come before LoadEditor, which looks up a drop-down's value in the list filled here.
// The editors are placed on the selected row, so that must be set already.
void CGridCtrl::PlaceEditors(bool bShow) {
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    tagColumn& column = *m_vecColumns[i];
    if (!column.pEditor) continue;
    if (!bShow) {
      if (column.eType == eCellDropdown) column.pEditor->CloseList();
      column.pEditor->Place(tagRect{}, false);
      continue;
    }
    if (column.eType == eCellDropdownList || column.eType == eCellDropdown) {
      // The list is filled afresh from the column's entries each time it is shown.
      std::vector<std::string> vecTexts;
      column.vecListValues.clear();
      for (const auto& [value, display] : column.vecEntries) {
        vecTexts.push_back(display.ToText());
        column.vecListValues.push_back(value);
      }
      column.pEditor->SetItems(vecTexts);
    }
    std::optional<tagRect> rect = CellRect(m_nSelectedRow, i, true);
    if (!rect) continue;
    // The drop-downs reach 100 pixels below the cell for their open list.
    if (column.eType == eCellDropdownList || column.eType == eCellDropdown) rect->bottom += 100;
    column.pEditor->Place(*rect, true);
  }
}

void CGridCtrl::LoadEditor(int32_t nColumn, const CGridValue& value) {
  tagColumn& column = *m_vecColumns[nColumn];
  // Recorded even when there is no editor, because ReadEditor then returns it as the column's
  // value.
  column.origin = value;
  IGridEditor* pEditor = column.pEditor.get();
  if (pEditor == nullptr) return;
  switch (column.eType) {
    case eCellText:
      pEditor->SetText(value.IsEmptyOrNull() ? std::string() : value.ToText());
      break;
    case eCellDropdownList:
    case eCellDropdown: {
      int32_t nFound = -1;
      // Searched from the end like FormatText, so the item selected is the one whose text the cell
      // shows. Without a match -1 selects no item.
      for (int32_t i = static_cast<int32_t>(column.vecListValues.size()) - 1; i >= 0; --i) {
        if (column.vecListValues[i] == value) {
          nFound = i;
          break;
        }
      }
      pEditor->SetCurrentItem(nFound);
      break;
    }
    case eCellDate:
    case eCellTime: {
      std::optional<double> dDate;
      if (!value.IsEmptyOrNull()) {
        if (std::optional<CGridValue> date = value.ConvertedTo(VT_DATE)) dDate = date->AsDouble();
      }
      pEditor->SetDate(dDate);
      break;
    }
    default:
      break;
  }
}

// An empty text, no selected item and a picker without a date all read as null. In an editable
// drop-down only the selected item counts, not the typed text itself. In a VT_I4 column the text
// "12" becomes 12, while "12x" beeps and gives the origin.
CGridValue CGridCtrl::ReadEditor(int32_t nColumn) {
  if (!ColumnInRange(nColumn)) return CGridValue::Null();
  tagColumn& column = *m_vecColumns[nColumn];
  IGridEditor* pEditor = column.pEditor.get();
  if (pEditor == nullptr) return column.origin;
  CGridValue read = CGridValue::Null();
  CameraGrid::eValueType eTarget = column.eValueType;
  switch (column.eType) {
    case eCellText: {
      const std::string strText = FirstCharacters(pEditor->Text(), kEditorTextLimit);
      if (!strText.empty()) read = CGridValue::Text(strText);
      break;
    }
    case eCellDropdownList:
    case eCellDropdown: {
      const int32_t nItem = pEditor->CurrentItem();
      if (nItem >= 0 && nItem < static_cast<int32_t>(column.vecListValues.size())) read = column.vecListValues[nItem];
      break;
    }
    case eCellDate:
    case eCellTime: {
      eTarget = VT_DATE;
      if (std::optional<double> dDate = pEditor->Date()) {
        double dValue = *dDate;
        if (column.eType == eCellDate) {
          // A date cell keeps the day only: a picker value of 45000.75, which is 18:00 that day,
          // is read as 45000.
          if (std::optional<tagDateTime> st = PartsFromDate(dValue)) {
            st->nHour = st->nMinute = st->nSecond = st->nMilliseconds = 0;
            dValue = DateFromParts(*st).value_or(dValue);
          }
        }
        read = CGridValue::Date(dValue);
      }
      break;
    }
    default:
      return column.origin;
  }
  // Null converts to nothing but null, so without this exit each cleared field would beep and
  // return to its origin.
  if (read.Type() == VT_NULL) return read;
  if (std::optional<CGridValue> converted = read.ConvertedTo(eTarget)) return *converted;
  Beep();
  return column.origin;
}

// Selects the row, places the editors, loads them, sets the focus and only then marks the edit as
// running. The selection comes first because it may be refused and because the editors are placed
// on the selected row.
bool CGridCtrl::BeginEdit(int32_t nRow, int32_t nFirstColumn) {
  if (m_bEditing) return false;
  if (nFirstColumn < 0) nFirstColumn = 0;
  if (nRow < 0) nRow = m_nSelectedRow;
  if (!RowInRange(nRow)) return false;
  if (nRow != m_nSelectedRow && !SelectRow(nRow)) return false;
  if (m_pSink != nullptr) m_pSink->OnEditStarting(m_nControlId, nRow);
  // Tested after the sink's call, so a read-only flag that the sink sets or clears in
  // OnEditStarting already counts for this row. In a read-only grid the row is still selected.
  if (m_dwStyle & GRID_READONLY) return false;
  PlaceEditors(true);
  const std::vector<CGridValue>& vecValues = m_vecRows[nRow]->vecValues;
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    if (!Editable(i)) continue;
    CGridValue value = i < static_cast<int32_t>(vecValues.size()) ? vecValues[i] : CGridValue();
    // A value that no longer fits the column's type is shown as null, and that null becomes the
    // origin as well.
    if (!value.IsEmptyOrNull() && !value.ConvertedTo(m_vecColumns[i]->eValueType)) {
      Beep();
      value = CGridValue::Null();
    }
    LoadEditor(i, value);
  }
  // The search goes only to the right: starting on a column that cannot be edited, the next
  // editable one gets the focus, and if there is none the focus stays where it is.
  for (int32_t i = nFirstColumn; i < ColumnCount(); ++i) {
    if (Editable(i) && m_vecColumns[i]->pEditor) {
      m_vecColumns[i]->pEditor->Focus();
      break;
    }
  }
  m_bEditing = true;
  if (m_pSink != nullptr) m_pSink->OnEditStarted(m_nControlId, m_nSelectedRow);
  return true;
}

// Stores changed cells only. With an origin of 5, an editor that reads 5 leaves the cell alone and
// one that reads 8 sets it. A failed conversion reads as the origin and so counts as unchanged.
void CGridCtrl::CommitEdit() {
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    if (!Editable(i)) continue;
    const CGridValue edited = NullForEmpty(ReadEditor(i));
    if (!(edited == NullForEmpty(m_vecColumns[i]->origin))) SetItem(m_nSelectedRow, i, edited);
  }
}

// Returns true when no edit is running, so callers can use it without checking. A refusal by the
// sink leaves the editors open with their contents; a cancel neither asks the sink nor stores
// anything.
bool CGridCtrl::EndEdit(bool bCancel) {
  if (!m_bEditing) return true;
  if (!bCancel) {
    if (m_pSink != nullptr && !m_pSink->OnEditEnding(m_nControlId)) return false;
    CommitEdit();
  }
  PlaceEditors(false);
  m_bEditing = false;
  Host().FocusCellArea();
  return true;
}

// Only tells the sink; the cell itself is stored when the edit ends. The origin is not moved
// along, so later reports are still compared with the value at the start. A cleared field is
// passed on as an empty text, not as null.
void CGridCtrl::OnEditorChanged(int32_t nColumn) {
  if (m_pSink == nullptr || !Editable(nColumn)) return;
  const CGridValue value = ReadEditor(nColumn);
  if (value == m_vecColumns[nColumn]->origin) return;
  m_pSink->OnCellChanged(m_nControlId, m_vecColumns[nColumn]->strName,
                         value.IsEmptyOrNull() ? CGridValue::Text(std::string()) : value);
}

bool CGridCtrl::OnEditorKey(int32_t nColumn, eGridKey eKey, bool bListOpen) {
  // With a list open, Enter and Escape are left to the list.
  if (!Editable(nColumn) || bListOpen) return false;
  if (eKey != eKeyEnter && eKey != eKeyEscape) return false;
  EndEdit(eKey == eKeyEscape);
  // The key counts as consumed even when the sink refused to end the edit.
  return true;
}

void CGridCtrl::OnDropdownKeyUp(int32_t nColumn, eGridKey eKey) {
  if (!ColumnInRange(nColumn) || m_vecColumns[nColumn]->eType != eCellDropdown) return;
  switch (eKey) {
    // These keys move the caret or delete text. Completing after Backspace would put back what the
    // user has just removed.
    case eKeyBackspace: case eKeyTab: case eKeyEnd: case eKeyHome: case eKeyLeft: case eKeyRight: case eKeyUp:
    case eKeyDown: case eKeyDelete:
      return;
    default:
      break;
  }
  tagColumn& column = *m_vecColumns[nColumn];
  IGridEditor* pEditor = column.pEditor.get();
  if (pEditor == nullptr) return;
  const std::string strTyped = FirstCharacters(pEditor->Text(), kEditorTextLimit);
  if (strTyped.empty()) return;
  // The search starts after item 0 and wraps round to it.
  std::vector<std::string> vecTexts;
  for (const auto& [value, display] : column.vecEntries) vecTexts.push_back(display.ToText());
  // Entries added since the list was filled are not in the editor yet, so they are left out of the
  // search.
  const int32_t nCount = static_cast<int32_t>(std::min(vecTexts.size(), column.vecListValues.size()));
  for (int32_t n = 1; n <= nCount; ++n) {
    // With the entries "Door", "Gate" and "Garage" and "ga" typed, item 1 matches first. The text
    // becomes "gate", in the case as typed, with characters 2 to 4 selected so that the next key
    // replaces the completion.
    const int32_t nItem = n % nCount;
    if (!StartsWithNoCase(vecTexts[nItem], strTyped)) continue;
    pEditor->SetCurrentItem(nItem);
    pEditor->SetText(strTyped + vecTexts[nItem].substr(strTyped.size()));
    pEditor->SelectText(static_cast<int32_t>(CharacterCount(strTyped)),
                        static_cast<int32_t>(CharacterCount(vecTexts[nItem])));
    return;
  }
}

void CGridCtrl::OnButtonDown(int32_t nViewY) {
  // A press below the last row gives an index out of range, which SelectRow turns into no
  // selection. A press in the selected row does not go through SelectRow, so it does not end a
  // running edit.
  const int32_t nRow = std::max(0, nViewY + m_nOffsetY) / Pitch();
  if (nRow != m_nSelectedRow) SelectRow(nRow);
  Host().FocusCellArea();
}

void CGridCtrl::OnDoubleClick(int32_t nViewX, int32_t nViewY) {
  // A point outside the rows or columns gives -1, which BeginEdit takes as the selected row or the
  // first column.
  BeginEdit(RowFromPoint(nViewY), ColumnFromPoint(nViewX));
}

void CGridCtrl::OnKeyDown(eGridKey eKey) {
  const int32_t nRows = RowCount();
  switch (eKey) {
    case eKeyEnter:
      BeginEdit(-1, -1);
      break;
    case eKeyPageUp:
    case eKeyPageDown: {
      // At least one row, so that paging still moves when the client is lower than a row.
      const int32_t nPage = std::max(Pitch(), PageHeight());
      ScrollTo(m_nOffsetX, m_nOffsetY + (eKey == eKeyPageUp ? -nPage : nPage));
      // The top row may be partly hidden, and selecting it then scrolls back to its edge: at
      // offset 110 with a pitch of 21 it is row 5, and the view settles at 105.
      const int32_t nTop = m_nOffsetY / Pitch();
      if (nTop < nRows) SelectRow(nTop);
      break;
    }
    case eKeyHome:
      ScrollTo(m_nOffsetX, 0);
      if (nRows > 0) SelectRow(0);
      break;
    case eKeyEnd:
      // Goes past the last possible offset on purpose; ScrollTo brings it back to the end.
      ScrollTo(m_nOffsetX, TotalHeight());
      if (nRows > 0) SelectRow(nRows - 1);
      break;
    case eKeyUp:
      if (m_nSelectedRow > 0) {
        SelectRow(m_nSelectedRow - 1);
      } else if (m_nSelectedRow < 0 && nRows > 0) {
        SelectRow(nRows - 1);
      }
      break;
    case eKeyDown:
      if (m_nSelectedRow < nRows - 1) SelectRow(m_nSelectedRow + 1);
      break;
    case eKeyInsert:
      if (m_dwStyle & GRID_ALLOWADDDELETE) OnCommand(ID_GRID_ADDROW);
      break;
    case eKeyDelete:
      if (m_dwStyle & GRID_ALLOWADDDELETE) OnCommand(ID_GRID_DELETEROW);
      break;
    default:
      break;
  }
}

void CGridCtrl::OnAddRowCommand() {
  const int32_t nRow = AddRow();
  if (nRow < 0) return;
  // The sink hears of the row before its editors are loaded, so values it sets here appear in the
  // edit. If the selection is refused afterwards, the new row stays.
  if (m_pSink != nullptr) m_pSink->OnRowAdded(m_nControlId, nRow);
  if (!SelectRow(nRow)) return;
  EnsureRowVisible(nRow);
  BeginEdit(nRow, -1);
}

// Returns whether the command is one of the grid's, not whether it had an effect.
// GRID_ALLOWADDDELETE is not tested here; the key handler and ContextMenu do that.
bool CGridCtrl::OnCommand(int32_t nCommand) {
  switch (nCommand) {
    case ID_GRID_ADDROW:
      OnAddRowCommand();
      return true;
    case ID_GRID_EDITROW:
      BeginEdit(-1, -1);
      return true;
    case ID_GRID_DELETEROW:
      if (m_nSelectedRow >= 0) DeleteRow(m_nSelectedRow);
      return true;
    default:
      return false;
  }
}

std::optional<CGridCtrl::tagContextMenu> CGridCtrl::ContextMenu(tagPoint ptScreen, tagPoint ptControlOrigin) const {
  if (!(m_dwStyle & GRID_ALLOWADDDELETE)) return std::nullopt;
  tagContextMenu menu;
  menu.ptScreen = ptScreen;
  // Both must be negative: a point on a monitor left of or above the main one can have a single
  // negative coordinate and is used as it is.
  if (ptScreen.x < 0 && ptScreen.y < 0) menu.ptScreen = {ptControlOrigin.x + 10, ptControlOrigin.y + 10};
  const bool bSelected = m_nSelectedRow >= 0;
  menu.vecItems = {{ID_GRID_ADDROW, "Add Row\tIns", true},
                   {ID_GRID_DELETEROW, "Delete Row\tDel", bSelected},
                   {ID_GRID_EDITROW, "Edit Row\tEnter", bSelected}};
  return menu;
}

bool CGridCtrl::HeaderSizingCursor(int32_t nX, int32_t nY) const {
  if (m_nResizingColumn >= 0) return true;
  if (nY < 0 || nY >= Pitch()) return false;
  const int32_t nContentX = nX + m_nOffsetX;
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    const int32_t nEdge = ColumnLeft(i) + m_vecColumns[i]->nWidth;
    // The strict limits leave one pixel on each side: an edge at 152 answers to 151, 152 and 153.
    if (nContentX > nEdge - 2 && nContentX < nEdge + 2) return true;
  }
  return false;
}

bool CGridCtrl::OnHeaderPress(int32_t nX, int32_t nY) {
  if (m_nResizingColumn >= 0 || nY < 0 || nY >= Pitch()) return false;
  const int32_t nContentX = nX + m_nOffsetX;
  // The last column whose edge is near wins, so a column shrunk to nothing can still be widened.
  for (int32_t i = ColumnCount() - 1; i >= 0; --i) {
    const int32_t nEdge = ColumnLeft(i) + m_vecColumns[i]->nWidth;
    if (nContentX > nEdge - 2 && nContentX < nEdge + 2) {
      m_nResizingColumn = i;
      // Kept in view coordinates like the mouse. For a column from 32 to 152, dragging to 40
      // tracks at 32 + 20 = 52, and a release at 200 makes it 168 wide.
      m_nResizeOrigin = ColumnLeft(i) - m_nOffsetX;
      m_nTrackingX = std::max(nX, m_nResizeOrigin + kMinimumColumnWidth);
      return true;
    }
  }
  return false;
}

std::optional<int32_t> CGridCtrl::OnHeaderDrag(int32_t nX) {
  if (m_nResizingColumn < 0) return std::nullopt;
  m_nTrackingX = std::max(nX, m_nResizeOrigin + kMinimumColumnWidth);
  return m_nTrackingX;
}

bool CGridCtrl::OnHeaderRelease(int32_t nX) {
  if (m_nResizingColumn < 0) return false;
  const int32_t nColumn = m_nResizingColumn;
  m_vecColumns[nColumn]->nWidth = std::max(nX, m_nResizeOrigin + kMinimumColumnWidth) - m_nResizeOrigin;
  m_nResizingColumn = -1;
  m_nTrackingX.reset();
  // The open editors follow their cells, staying shown.
  if (m_bEditing) PlaceEditors(true);
  Host().InvalidateHeader();
  Host().InvalidateCells();
  const tagPoint ptOffset = Offset();
  UpdateLayout();
  // Asks again for the position from before the layout update; ScrollTo still limits it to the new
  // content width.
  ScrollTo(ptOffset.x, ptOffset.y);
  return true;
}

// The steps are to be drawn in order, each over the ones before: background, then for each row its
// number box, highlight, cell colours and texts, and the grid lines last. Only rows are left out
// by the clip; columns and lines are not tested against it.
std::vector<tagPaintOp> CGridCtrl::PaintCells(const tagRect& clip, const TextWidth& fnWidth) const {
  std::vector<tagPaintOp> vecOps;
  if (!m_bRedraw) return vecOps;
  auto Fill = [&](tagRect rect, int32_t nColor) {
    tagPaintOp op;
    op.eKind = tagPaintOp::eFill;
    op.rect = rect;
    op.nColorIndex = nColor;
    vecOps.push_back(op);
  };
  auto Line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    tagPaintOp op;
    op.eKind = tagPaintOp::eLine;
    op.rect = {x1, y1, x2, y2};
    op.nColorIndex = COLOR_BTNSHADOW;
    vecOps.push_back(op);
  };
  auto Text = [&](tagRect rect, const std::string& strText, int32_t nAlignment, int32_t nColor) {
    vecOps.push_back(TextOp(rect, strText, nAlignment, nColor, false, fnWidth));
  };
  const int32_t nPitch = Pitch();
  const int32_t nStart = DataStart();
  const int32_t nContentRight = TotalWidth() - m_nOffsetX;
  const int32_t nContentBottom = TotalHeight() - m_nOffsetY;
  Fill({std::min(clip.left, 0), std::min(clip.top, 0), std::max(nContentRight, m_nClientWidth),
        std::max(nContentBottom, m_nClientHeight)},
       m_nBkColorIndex);
  for (int32_t nRow = 0; nRow < RowCount(); ++nRow) {
    const int32_t nTop = nRow * nPitch - m_nOffsetY;
    if (nTop + nPitch <= std::max(0, clip.top) || nTop >= std::min(m_nClientHeight, clip.bottom)) continue;
    const bool bSelected = nRow == m_nSelectedRow;
    if (m_dwStyle & GRID_ROWNUMBERS) {
      const tagRect box{-m_nOffsetX, nTop, kRowNumberWidth - m_nOffsetX, nTop + nPitch};
      Fill(box, COLOR_BTNFACE);
      tagPaintOp edge;
      edge.eKind = bSelected ? tagPaintOp::eSunkenBox : tagPaintOp::eRaisedBox;
      edge.rect = box;
      vecOps.push_back(edge);
      Text({box.left + 4, nTop + 1, box.right - 4, nTop + 1 + m_nRowHeight}, std::to_string(nRow + 1), 2,
           COLOR_WINDOWTEXT);
    }
    if (bSelected) Fill({nStart - m_nOffsetX, nTop, nContentRight, nTop + nPitch}, COLOR_HIGHLIGHT);
    const int32_t nTextColor = bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    for (int32_t nColumn = 0; nColumn < ColumnCount(); ++nColumn) {
      const tagColumn& column = *m_vecColumns[nColumn];
      // The selected row is not asked for colours, as they would cover its highlight.
      if (m_pSink != nullptr && !bSelected) {
        const int32_t nColor = m_pSink->GetCellColor(m_nControlId, nRow, column.strName);
        if (nColor != -1) {
          tagPaintOp op;
          op.eKind = tagPaintOp::eFill;
          const int32_t nLeft = ColumnLeft(nColumn) - m_nOffsetX;
          op.rect = {nLeft, nTop, nLeft + column.nWidth, nTop + nPitch};
          op.bRgb = true;
          op.dwRgb = static_cast<uint32_t>(nColor);
          vecOps.push_back(op);
        }
      }
      // Only the text is skipped, so a colour from the sink still fills such a column.
      if (!column.bHasCell) continue;
      const std::optional<tagRect> inset = CellRect(nRow, nColumn, true);
      const std::optional<CGridValue> value = GetItem(nRow, nColumn);
      if (inset && value) Text(*inset, FormatText(nColumn, *value), column.nAlignment, nTextColor);
    }
  }
  const int32_t nLinesBottom = nContentBottom;
  if (m_dwStyle & GRID_VLINES) {
    int32_t nX = nStart - m_nOffsetX;
    for (const auto& pColumn : m_vecColumns) {
      nX += pColumn->nWidth;
      // The line takes the column's last pixel: a column from 32 with width 120 gets it at 151,
      // the right edge that CellRect gives.
      Line(nX - 1, -m_nOffsetY, nX - 1, nLinesBottom);
    }
  } else {
    Line(nContentRight - 1, -m_nOffsetY, nContentRight - 1, nLinesBottom);
  }
  if (m_dwStyle & GRID_HLINES) {
    for (int32_t nRow = 0; nRow < RowCount(); ++nRow) {
      const int32_t nY = (nRow + 1) * nPitch - 1 - m_nOffsetY;
      Line(nStart - 1 - m_nOffsetX, nY, nContentRight, nY);
    }
  } else if (RowCount() > 0) {
    // Without row lines a single one still closes the table below the last row.
    const int32_t nY = RowCount() * nPitch - 1 - m_nOffsetY;
    Line(nStart - 1 - m_nOffsetX, nY, nContentRight, nY);
  }
  return vecOps;
}

std::vector<tagPaintOp> CGridCtrl::PaintHeader(int32_t nWidth, const TextWidth& fnWidth) const {
  std::vector<tagPaintOp> vecOps;
  if (!m_bRedraw) return vecOps;
  const int32_t nPitch = Pitch();
  tagPaintOp fill;
  fill.eKind = tagPaintOp::eFill;
  // Covers the whole strip, so the part right of the last column is painted too.
  fill.rect = {0, 0, nWidth, nPitch};
  fill.nColorIndex = COLOR_BTNFACE;
  vecOps.push_back(fill);
  int32_t nX = -m_nOffsetX;
  // Draws at the current nX, which it reads by reference, so each box must be added before nX
  // moves on.
  auto Box = [&](int32_t nBoxWidth) {
    tagPaintOp box;
    box.eKind = tagPaintOp::eRaisedBox;
    box.rect = {nX, 0, nX + nBoxWidth, nPitch};
    vecOps.push_back(box);
  };
  if (m_dwStyle & GRID_ROWNUMBERS) {
    Box(kRowNumberWidth);
    nX += kRowNumberWidth;
  }
  for (const auto& pColumn : m_vecColumns) {
    Box(pColumn->nWidth);
    const tagRect rect{nX + 2, 1, nX + pColumn->nWidth - 2, 1 + m_nRowHeight};
    vecOps.push_back(TextOp(rect, pColumn->strCaption, pColumn->nAlignment, COLOR_WINDOWTEXT, true, fnWidth));
    nX += pColumn->nWidth;
  }
  return vecOps;
}

}  // namespace CameraGrid
