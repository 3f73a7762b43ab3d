/*
 * Models two ways of marking picture areas with the mouse: a grid of motion cells, and a short
 * list of cell-aligned rectangles for cover and ROI. The motion model passes mouse events to an
 * NvrConfig::CMotionGrid and merges its cells with the bytes it was given when asked for the
 * result. The rectangle model follows press, move and release itself and writes the list into the
 * record in WriteBack(). Its public methods take a non-recursive mutex, so they must not call one
 * another; CellAt() takes no lock and can be used inside them.
 */
#include "AreaWindowsModel.h"

#include <algorithm>
#include <cstring>

#include "CameraBlocks.h"
#include "MotionDetection.h"

namespace CameraConfig {

// ----- Motion grid: the NVR edition's grid over the same record form, with counts kept in range.

CMotionAreaModel::CMotionAreaModel(int32_t nColumns, int32_t nRows, const std::vector<uint8_t>& vecCells)
    : m_nColumns(std::clamp(nColumns, 1, kMaxScope)),
      m_nRows(std::clamp(nRows, 1, kMaxScope)),
      m_vecIn(vecCells),
      m_pGrid(std::make_unique<NvrConfig::CMotionGrid>()) {
  // Short input is filled up with unmarked cells, because the later copies into MotionScope read a
  // fixed number of bytes.
  m_vecIn.resize(1024, 0);
  Layout(0, 0);
}

CMotionAreaModel::~CMotionAreaModel() = default;

void CMotionAreaModel::Layout(int32_t nClientWidth, int32_t nClientHeight) {
  MotionStruct stMotion{};
  stMotion.XScope = m_nColumns;
  stMotion.YScope = m_nRows;
  std::memcpy(stMotion.MotionScope, m_vecIn.data(), sizeof stMotion.MotionScope);
  // Keep what was painted so far when the dialog lays the grid out again.
  const std::vector<uint8_t> vecNow = Cells();
  // Replaces the original cells copied above with the current ones. Cells() reads the grid, so it
  // has to run before Load() gives that grid its new layout.
  std::memcpy(stMotion.MotionScope, vecNow.data(), sizeof stMotion.MotionScope);
  m_pGrid->Load(stMotion, nClientWidth, nClientHeight);
}

// Counts whole cells: 20 columns of 16 pixels make 320.
int32_t CMotionAreaModel::WindowWidth() const {
  const auto stGrid = m_pGrid->Snapshot();
  return stGrid.nColumns * stGrid.nCellWidth;
}

int32_t CMotionAreaModel::WindowHeight() const {
  const auto stGrid = m_pGrid->Snapshot();
  return stGrid.nRows * stGrid.nCellHeight;
}

void CMotionAreaModel::Press(int32_t nX, int32_t nY, bool bMark) { m_pGrid->Press(nX, nY, bMark); }
void CMotionAreaModel::Move(int32_t nX, int32_t nY) { m_pGrid->Move(nX, nY); }
void CMotionAreaModel::Release() { m_pGrid->Release(); }

CMotionAreaModel::tagPicture CMotionAreaModel::Picture() const {
  const auto stGrid = m_pGrid->Snapshot();
  tagPicture stPicture;
  stPicture.nColumns = stGrid.nColumns;
  stPicture.nRows = stGrid.nRows;
  stPicture.nCellWidth = stGrid.nCellWidth;
  stPicture.nCellHeight = stGrid.nCellHeight;
  // Copies the full square, with kMaxScope cells to a row whatever nColumns is; readers must use
  // the same row length.
  for (int32_t r = 0; r < kMaxScope; ++r)
    for (int32_t k = 0; k < kMaxScope; ++k) stPicture.abyCells[kMaxScope * r + k] = stGrid.abCells[r][k];
  return stPicture;
}

// Starts from the input bytes, so cells outside the shown columns and rows keep the values they
// came with.
std::vector<uint8_t> CMotionAreaModel::Cells() const {
  std::vector<uint8_t> vecCells = m_vecIn;
  if (!m_pGrid) return vecCells;
  MotionStruct stMotion{};
  std::memcpy(stMotion.MotionScope, m_vecIn.data(), sizeof stMotion.MotionScope);
  const auto stGrid = m_pGrid->Snapshot();
  if (stGrid.nColumns == 0) {
    // Not laid out yet: the shown part as 0 or 1.
    for (int32_t r = 0; r < m_nRows; ++r)
      for (int32_t k = 0; k < m_nColumns; ++k)
        vecCells[kMaxScope * r + k] = m_vecIn[kMaxScope * r + k] != 0 ? 1 : 0;
    return vecCells;
  }
  // stMotion already holds the input cells, so anything StoreInto() does not write keeps its input
  // value.
  m_pGrid->StoreInto(stMotion);
  std::memcpy(vecCells.data(), stMotion.MotionScope, sizeof stMotion.MotionScope);
  return vecCells;
}

// ----- Cover and ROI areas.

CAreaListModel::CAreaListModel(const std::vector<uint8_t>& vecRecord, int32_t nAreas) {
  // A negative count gives no areas, and a large one stops at the entries the record has.
  nAreas = std::clamp(nAreas, 0, static_cast<int32_t>(AreaRecord::kEntries));
  for (int32_t i = 0; i < nAreas; ++i) {
    const std::size_t entry = AreaRecord::Entry(static_cast<std::size_t>(i));
    m_vecAreas.push_back({Get32(vecRecord, entry + 8), Get32(vecRecord, entry + 12), Get32(vecRecord, entry + 16),
                          Get32(vecRecord, entry + 20)});
  }
}

// Turns a point into the edges of its cell. Negative points are refused first because integer
// division rounds toward zero and would put -1 into column 0.
bool CAreaListModel::CellAt(int32_t nX, int32_t nY, tagAreaRect& stCell) {
  if (nX < 0 || nY < 0) return false;
  const int32_t nColumn = nX / kCellWidth, nRow = nY / kCellHeight;
  if (nColumn >= kColumns || nRow >= kRows) return false;
  stCell = {nColumn * kCellWidth, nRow * kCellHeight, (nColumn + 1) * kCellWidth, (nRow + 1) * kCellHeight};
  return true;
}

// Reserves the first empty area but leaves it empty until a move or release fills it. Resetting
// m_nDrawing first means a press that finds no free area or cell also ends an earlier drawing.
void CAreaListModel::LeftDown(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_nDrawing = -1;
  const auto it = std::find_if(m_vecAreas.begin(), m_vecAreas.end(), [](const tagAreaRect& r) { return r.Empty(); });
  if (it == m_vecAreas.end()) return;  // every area in use
  tagAreaRect stCell;
  if (!CellAt(nX, nY, stCell)) return;
  m_nDrawing = static_cast<int32_t>(it - m_vecAreas.begin());
  m_stAnchor = stCell;
}

void CAreaListModel::MouseMove(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_nDrawing < 0) return;
  tagAreaRect& stArea = m_vecAreas[static_cast<std::size_t>(m_nDrawing)];
  tagAreaRect stCell;
  // Leaving the grid abandons the drawing and empties its area; coming back does nothing until the
  // next press.
  if (!CellAt(nX, nY, stCell)) {
    stArea = {};
    m_nDrawing = -1;
    m_stAnchor = {};
    return;
  }
  // Spans both cells in full, whichever way the pointer went: from column 5 back to column 2 it
  // runs from the left edge of 2 to the right edge of 5.
  stArea = {std::min(m_stAnchor.nLeft, stCell.nLeft), std::min(m_stAnchor.nTop, stCell.nTop),
            std::max(m_stAnchor.nRight, stCell.nRight), std::max(m_stAnchor.nBottom, stCell.nBottom)};
}

// A release inside the pressed cell makes that single cell the area, which covers a click without
// a move. Elsewhere the rectangle from the last move stays.
void CAreaListModel::LeftUp(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_nDrawing >= 0 && m_stAnchor.Contains(nX, nY)) m_vecAreas[static_cast<std::size_t>(m_nDrawing)] = m_stAnchor;
  m_nDrawing = -1;
  m_stAnchor = {};
}

// Empties each area under the point, overlapping ones included. The slots stay in the list, so the
// other areas keep their record entries.
void CAreaListModel::RightUp(int32_t nX, int32_t nY) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_nDrawing = -1;
  m_stAnchor = {};
  for (tagAreaRect& stArea : m_vecAreas)
    if (stArea.Contains(nX, nY)) stArea = {};
}

bool CAreaListModel::Drawing() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_nDrawing >= 0;
}

std::vector<tagAreaRect> CAreaListModel::Areas() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecAreas;
}

// Writes each area to the entry of the same index, with zeros for an unused one. Entries beyond
// the list are left alone.
void CAreaListModel::WriteBack(std::vector<uint8_t>& vecRecord) const {
  std::lock_guard<std::mutex> guard(m_lock);
  // Only grows the record; bytes beyond kSize are kept.
  if (vecRecord.size() < AreaRecord::kSize) vecRecord.resize(AreaRecord::kSize, 0);
  for (std::size_t i = 0; i < m_vecAreas.size(); ++i) {
    const std::size_t entry = AreaRecord::Entry(i);
    const tagAreaRect& stArea = m_vecAreas[i];
    const bool bUsed = stArea.nRight - stArea.nLeft > 0 && stArea.nBottom - stArea.nTop > 0;
    Set32(vecRecord, entry, 1);
    Set32(vecRecord, entry + 4, bUsed ? 1 : 0);
    Set32(vecRecord, entry + 8, bUsed ? stArea.nLeft : 0);
    Set32(vecRecord, entry + 12, bUsed ? stArea.nTop : 0);
    Set32(vecRecord, entry + 16, bUsed ? stArea.nRight : 0);
    Set32(vecRecord, entry + 20, bUsed ? stArea.nBottom : 0);
  }
}

}  // namespace CameraConfig
