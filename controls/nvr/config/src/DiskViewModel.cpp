/*
 * Holds the rows and items of a scrollable two-level view and works out their rectangles, the
 * selection and the scroll position without drawing anything. Geometry starts from the client
 * size, row height and label width, with row positions relative to m_nTopRow. Click turns a point
 * back into a row and item using the same measures and passes them to SetSelection, which may be
 * vetoed. Paging and the scroll bar share two row-fitting helpers, so they agree on how much a
 * page holds.
 */
#include "DiskViewModel.h"

#include <algorithm>

namespace NvrConfig {

void CDiskViewModel::SetClientSize(int32_t nWidth, int32_t nHeight) {
  m_nWidth = std::max(nWidth, 0);
  m_nHeight = std::max(nHeight, 0);
  // The top row is clamped again so that it stays a valid row index.
  m_nTopRow = ClampTop(m_nTopRow);
}

void CDiskViewModel::SetImageSize(int32_t nWidth, int32_t nHeight) {
  m_nImageWidth = std::max(nWidth, 0);
  m_nImageHeight = std::max(nHeight, 0);
  // Both measures only grow here: an image 32 high asks for at least 38, and a smaller image later
  // does not shrink the row.
  m_nRowHeight = std::max(m_nRowHeight, m_nImageHeight + 6);
  m_nLabelWidth = std::max(m_nLabelWidth, m_nImageWidth + 6);
}

// Computed afresh from the minimum, the image and the text, so unlike SetImageSize this can also
// make the label narrower.
void CDiskViewModel::FitLabelWidth(int32_t nTextWidth) {
  m_nLabelWidth = std::max({kDefaultLabelWidth, m_nImageWidth + 6, nTextWidth});
}

int32_t CDiskViewModel::AddRow(std::string strFirst, std::string strSecond, int32_t nImage, uint32_t dwTextColour,
                               uint32_t dwData) {
  tagDiskViewRow stRow;
  // The index equals the row's position, as rows are appended at the end and cleared all together.
  stRow.nIndex = RowCount();
  stRow.strFirst = std::move(strFirst);
  stRow.strSecond = std::move(strSecond);
  stRow.nImage = nImage;
  stRow.dwTextColour = dwTextColour;
  stRow.dwData = dwData;
  m_vecRows.push_back(std::move(stRow));
  return m_vecRows.back().nIndex;
}

int32_t CDiskViewModel::AddItem(int32_t nRow, std::string strFirst, std::string strSecond, uint32_t dwFillColour,
                                uint32_t dwTextColour, uint32_t dwData) {
  if (nRow < 0 || nRow >= RowCount()) return -1;
  std::vector<tagDiskViewItem>& vecItems = m_vecRows[nRow].vecItems;
  tagDiskViewItem stItem;
  stItem.nIndex = static_cast<int32_t>(vecItems.size());
  stItem.strFirst = std::move(strFirst);
  stItem.strSecond = std::move(strSecond);
  stItem.dwFillColour = dwFillColour;
  stItem.dwTextColour = dwTextColour;
  stItem.dwData = dwData;
  vecItems.push_back(std::move(stItem));
  return vecItems.back().nIndex;
}

void CDiskViewModel::DeleteAllRows() {
  m_vecRows.clear();
  // The selection and top row are indices into the rows just cleared, so they are reset with them.
  m_nSelectedRow = m_nSelectedItem = -1;
  m_nTopRow = 0;
}

int32_t CDiskViewModel::ItemCount(int32_t nRow) const {
  return nRow >= 0 && nRow < RowCount() ? static_cast<int32_t>(m_vecRows[nRow].vecItems.size()) : 0;
}

const tagDiskViewRow* CDiskViewModel::Row(int32_t nRow) const {
  return nRow >= 0 && nRow < RowCount() ? &m_vecRows[nRow] : nullptr;
}

uint32_t CDiskViewModel::RowData(int32_t nRow) const {
  const tagDiskViewRow* pRow = Row(nRow);
  return pRow != nullptr ? pRow->dwData : 0;
}

uint32_t CDiskViewModel::ItemData(int32_t nRow, int32_t nItem) const {
  const tagDiskViewRow* pRow = Row(nRow);
  if (pRow == nullptr || nItem < 0 || nItem >= static_cast<int32_t>(pRow->vecItems.size())) return 0;
  return pRow->vecItems[nItem].dwData;
}

// True means the selection really changed: a cell out of range, the cell already selected and a
// vetoed change all return false.
bool CDiskViewModel::SetSelection(int32_t nRow, int32_t nItem) {
  if (nRow < 0 || nRow >= RowCount() || nItem < 0 || nItem >= ItemCount(nRow) || IsSelected(nRow, nItem)) return false;
  const tagDiskViewRow* pOldRow = Row(m_nSelectedRow);
  const tagDiskViewItem* pOldItem = nullptr;
  if (pOldRow != nullptr && m_nSelectedItem >= 0 && m_nSelectedItem < static_cast<int32_t>(pOldRow->vecItems.size()))
    pOldItem = &pOldRow->vecItems[m_nSelectedItem];
  // The veto function gets either both old pointers or neither, never a row without its item.
  if (pOldItem == nullptr) pOldRow = nullptr;
  if (m_fnVeto && m_fnVeto(pOldRow, pOldItem, m_vecRows[nRow], m_vecRows[nRow].vecItems[nItem])) return false;
  m_nSelectedRow = nRow;
  m_nSelectedItem = nItem;
  return true;
}

void CDiskViewModel::Selection(int32_t* pnRow, int32_t* pnItem) const {
  if (pnRow != nullptr) *pnRow = m_nSelectedRow;
  if (pnItem != nullptr) *pnItem = m_nSelectedItem;
}

// Rows above the top row get negative coordinates; whether a row is visible is decided in
// CellArea.
tagViewRect CDiskViewModel::RowRect(int32_t nRow) const {
  const int32_t k = nRow - m_nTopRow;
  return {0, k * m_nRowHeight, m_nWidth, (k + 1) * m_nRowHeight};
}

int32_t CDiskViewModel::ItemWidth(int32_t nRow) const {
  const int32_t nItems = ItemCount(nRow);
  if (nItems == 0) return 0;
  // With a width of 400, a label of 100 and 4 items, 297 / 4 gives 74. ItemRect then lets the last
  // item run from 322 to 397, one wider than the others.
  return std::max(m_nWidth - m_nLabelWidth - 3, 0) / nItems;
}

tagViewRect CDiskViewModel::ItemRect(int32_t nRow, int32_t nItem) const {
  const tagViewRect stRow = RowRect(nRow);
  const int32_t w = ItemWidth(nRow);
  tagViewRect stItem;
  stItem.nLeft = m_nLabelWidth + nItem * w;
  // The last item takes the remainder of the strip.
  stItem.nRight = nItem == ItemCount(nRow) - 1 ? m_nWidth - 3 : stItem.nLeft + w;
  stItem.nTop = stRow.nTop + 3;
  stItem.nBottom = stRow.nBottom - 3;
  return stItem;
}

bool CDiskViewModel::Click(int32_t nX, int32_t nY) {
  if (nY < 0 || m_nRowHeight <= 0) return false;
  // With a row height of 20 and top row 3, a click at y = 50 hits row 2 + 3 = 5.
  const int32_t nRow = nY / m_nRowHeight + m_nTopRow;
  if (nRow >= RowCount() || ItemCount(nRow) == 0 || nX <= m_nLabelWidth) return false;
  const int32_t w = ItemWidth(nRow);
  // Items too narrow to have a width take no click.
  if (w <= 0) return false;
  return SetSelection(nRow, (nX - m_nLabelWidth) / w);
}

// An unknown row gives the whole client area, a row scrolled out of view the default rectangle,
// and an unknown item the full row.
tagViewRect CDiskViewModel::CellArea(int32_t nRow, int32_t nItem) const {
  const tagViewRect stAll{0, 0, m_nWidth, m_nHeight};
  if (nRow < 0 || nRow >= RowCount()) return stAll;
  // Partly visible rows count as visible.
  const int32_t nVisible = m_nRowHeight > 0 ? (m_nHeight + m_nRowHeight - 1) / m_nRowHeight : 0;
  // The visible count is rounded up: a height of 100 with rows of 30 gives 4.
  if (nRow < m_nTopRow || nRow >= m_nTopRow + nVisible) return {};
  if (nItem >= 0 && nItem < ItemCount(nRow)) return ItemRect(nRow, nItem);
  return RowRect(nRow);
}

int32_t CDiskViewModel::FullRowsFrom(int32_t nTopRow) const {
  int32_t nLeft = m_nHeight;
  int32_t nCount = 0;
  for (int32_t nRow = std::max(nTopRow, 0); nRow < RowCount(); ++nRow) {
    nLeft -= m_nRowHeight;
    // A row ending exactly at the bottom edge is not counted: a height of 100 with rows of 25
    // gives 3, not 4.
    if (nLeft <= 0) break;
    ++nCount;
  }
  return nCount;
}

// Walks upwards with the same fitting rule as FullRowsFrom. If 3 rows fit, a page ending at row 9
// starts at row 7. If none fits, the bottom row itself is returned.
int32_t CDiskViewModel::FirstRowOfPageEndingAt(int32_t nBottomRow) const {
  int32_t nLeft = m_nHeight;
  int32_t nFirst = std::clamp(nBottomRow, 0, std::max(RowCount() - 1, 0));
  for (int32_t nRow = nFirst; nRow >= 0; --nRow) {
    nLeft -= m_nRowHeight;
    if (nLeft <= 0) break;
    nFirst = nRow;
  }
  return nFirst;
}

int32_t CDiskViewModel::LastFullPageTop() const { return RowCount() == 0 ? 0 : FirstRowOfPageEndingAt(RowCount() - 1); }

// The inner max keeps the upper bound at 0 for an empty view, since std::clamp needs a range that
// is not reversed.
int32_t CDiskViewModel::ClampTop(int32_t nTop) const { return std::clamp(nTop, 0, std::max(RowCount() - 1, 0)); }

void CDiskViewModel::Scroll(eViewScroll eRequest, int32_t nTrackPosition) {
  const int32_t nFull = FullRowsFrom(m_nTopRow);
  int32_t nTop = m_nTopRow;
  switch (eRequest) {
    case eViewScroll::eLineUp:
      if (nTop > 0) --nTop;
      break;
    case eViewScroll::eLineDown:
      if (nTop + nFull < RowCount()) ++nTop;
      break;
    case eViewScroll::ePageUp:
      // The new page ends just above the old top row. From top row 7 with 3 rows fitting, the
      // helper gives 5 and the new top is 4, showing 4 to 6.
      nTop = std::max(FirstRowOfPageEndingAt(nTop) - 1, 0);
      break;
    case eViewScroll::ePageDown:
      // Limited so that the last page stays filled: with 10 rows and 3 fitting, paging down from
      // row 6 stops at 7 instead of 9.
      nTop = std::min(nTop + nFull, LastFullPageTop());
      break;
    case eViewScroll::eTop:
      nTop = 0;
      break;
    case eViewScroll::eBottom:
      nTop = LastFullPageTop();
      break;
    case eViewScroll::eThumb:
      nTop = std::min(std::clamp(nTrackPosition, 0, RowCount()), LastFullPageTop());
      break;
  }
  m_nTopRow = ClampTop(nTop);
}

tagViewScrollBar CDiskViewModel::ScrollBar() const {
  tagViewScrollBar stBar;
  stBar.nPage = FullRowsFrom(m_nTopRow);
  // A maximum of 0 means that all rows fit; otherwise it is the index of the last row.
  stBar.nMaximum = stBar.nPage < RowCount() ? RowCount() - 1 : 0;
  stBar.nPosition = m_nTopRow;
  return stBar;
}

}  // namespace NvrConfig
