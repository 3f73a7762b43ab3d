#pragma once

// The disk view's model: rows with a label area (an image and two texts) and a strip of equally
// wide items, one selectable (row, item) cell whose change the owner may refuse, the geometry
// that painting and clicks share, and row-wise scrolling. No window: the view draws from it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NvrConfig {

struct tagViewRect {
  int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
  bool operator==(const tagViewRect&) const = default;
};

struct tagDiskViewItem {
  int32_t nIndex = 0;
  std::string strFirst, strSecond;
  uint32_t dwFillColour = 0, dwTextColour = 0;  // 0x00BBGGRR
  uint32_t dwData = 0;
};

struct tagDiskViewRow {
  int32_t nIndex = 0;
  std::string strFirst, strSecond;
  int32_t nImage = -1;
  uint32_t dwTextColour = 0;
  uint32_t dwData = 0;
  std::vector<tagDiskViewItem> vecItems;
};

enum class eViewScroll { eLineUp, eLineDown, ePageUp, ePageDown, eTop, eBottom, eThumb };

struct tagViewScrollBar {
  int32_t nMinimum = 0, nMaximum = 0, nPage = 0, nPosition = 0;
};

class CDiskViewModel {
 public:
  // Asked before the selection changes: true refuses it. The old pair is null without a selection.
  using SelectionVeto = std::function<bool(const tagDiskViewRow* pOldRow, const tagDiskViewItem* pOldItem,
                                           const tagDiskViewRow& stNewRow, const tagDiskViewItem& stNewItem)>;
  static constexpr int32_t kDefaultRowHeight = 60;
  static constexpr int32_t kDefaultLabelWidth = 105;

  void SetVeto(SelectionVeto fnVeto) { m_fnVeto = std::move(fnVeto); }
  // The client area (the view keeps it on every resize).
  void SetClientSize(int32_t nWidth, int32_t nHeight);
  // The size of the images: rows at least image height + 6, the label at least image width + 6.
  void SetImageSize(int32_t nWidth, int32_t nHeight);
  // The label area as wide as its rows' texts need (the view measures them in its fonts), never
  // narrower than the default width or the images; the items take what is left.
  void FitLabelWidth(int32_t nTextWidth);

  int32_t AddRow(std::string strFirst, std::string strSecond, int32_t nImage, uint32_t dwTextColour, uint32_t dwData);
  // The item's index in its row, or -1 for a row out of range.
  int32_t AddItem(int32_t nRow, std::string strFirst, std::string strSecond, uint32_t dwFillColour,
                  uint32_t dwTextColour, uint32_t dwData);
  void DeleteAllRows();

  int32_t RowCount() const { return static_cast<int32_t>(m_vecRows.size()); }
  int32_t ItemCount(int32_t nRow) const;
  const tagDiskViewRow* Row(int32_t nRow) const;
  uint32_t RowData(int32_t nRow) const;
  uint32_t ItemData(int32_t nRow, int32_t nItem) const;

  // False for a cell out of range, the cell already selected, or a change the owner refused.
  bool SetSelection(int32_t nRow, int32_t nItem);
  void Selection(int32_t* pnRow, int32_t* pnItem) const;
  bool IsSelected(int32_t nRow, int32_t nItem) const { return nRow == m_nSelectedRow && nItem == m_nSelectedItem; }

  int32_t RowHeight() const { return m_nRowHeight; }
  int32_t LabelWidth() const { return m_nLabelWidth; }
  int32_t ImageWidth() const { return m_nImageWidth; }
  int32_t ImageHeight() const { return m_nImageHeight; }
  // A row's band, in client coordinates from the top row.
  tagViewRect RowRect(int32_t nRow) const;
  // The width of each item of a row (0 when the strip is narrower than the items).
  int32_t ItemWidth(int32_t nRow) const;
  // An item's cell inside its row's band (the band deflated by 3 above and below).
  tagViewRect ItemRect(int32_t nRow, int32_t nItem) const;
  // A left click at (x, y) with no other key or button: the cell under it gets selected. True
  // when the selection changed.
  bool Click(int32_t nX, int32_t nY);
  // The area to repaint for a cell: its item, its row, or the whole client area.
  tagViewRect CellArea(int32_t nRow, int32_t nItem) const;

  int32_t TopRow() const { return m_nTopRow; }
  // Full rows visible from a top row (a row ending exactly at the bottom edge does not count).
  int32_t FullRowsFrom(int32_t nTopRow) const;
  // The first row of the full page that ends at a row.
  int32_t FirstRowOfPageEndingAt(int32_t nBottomRow) const;
  void Scroll(eViewScroll eRequest, int32_t nTrackPosition = 0);
  tagViewScrollBar ScrollBar() const;

 private:
  int32_t ClampTop(int32_t nTop) const;
  int32_t LastFullPageTop() const;

  std::vector<tagDiskViewRow> m_vecRows;
  SelectionVeto m_fnVeto;
  int32_t m_nWidth = 0, m_nHeight = 0;
  int32_t m_nRowHeight = kDefaultRowHeight, m_nLabelWidth = kDefaultLabelWidth;
  int32_t m_nImageWidth = 0, m_nImageHeight = 0;
  int32_t m_nSelectedRow = -1, m_nSelectedItem = -1;
  int32_t m_nTopRow = 0;
};

}  // namespace NvrConfig
