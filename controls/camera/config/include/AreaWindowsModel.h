#pragma once

// The area windows without Qt: the motion grid the user paints over a channel's live picture,
// and the cover and ROI rectangles of whole cells of the 16 x 12 grid over the 704 x 576
// picture. The player's thread paints them on every shown picture while the UI thread edits
// them, so both are kept under a lock and the drawing works on a copy.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace NvrConfig {
class CMotionGrid;
}

namespace CameraConfig {

// ----- The motion grid: column and row counts the device reports, a 32 x 32 cell matrix
// ----- (1,024 bytes, row-major); only the first rows and columns are shown and edited.
class CMotionAreaModel {
 public:
  static constexpr int32_t kMaxScope = 32;
  static constexpr int32_t kButtonRow = 36;  // pixels below the grid kept for OK and Cancel

  // The device's counts are brought into 1..32, so a count the grid cannot lay out (0, negative,
  // above 32) never reads or writes past the matrix; the cells come from the 1,024 bytes.
  CMotionAreaModel(int32_t nColumns, int32_t nRows, const std::vector<uint8_t>& vecCells);
  ~CMotionAreaModel();
  CMotionAreaModel(const CMotionAreaModel&) = delete;
  CMotionAreaModel& operator=(const CMotionAreaModel&) = delete;

  // The cell size from the dialog's client size: width / columns, (height - 36) / rows.
  void Layout(int32_t nClientWidth, int32_t nClientHeight);
  int32_t Columns() const { return m_nColumns; }
  int32_t Rows() const { return m_nRows; }
  // The window's size: the grid without the remainders of both divisions.
  int32_t WindowWidth() const;
  int32_t WindowHeight() const;

  // Left (bMark) or right button down; a move with either button held; the release.
  void Press(int32_t nX, int32_t nY, bool bMark);
  void Move(int32_t nX, int32_t nY);
  void Release();

  struct tagPicture {
    int32_t nColumns = 0, nRows = 0, nCellWidth = 0, nCellHeight = 0;
    std::array<uint8_t, 1024> abyCells{};  // 0 or 1, row-major by 32
  };
  // A copy for drawing (any thread).
  tagPicture Picture() const;
  // The 1,024 bytes for the motion record: the shown cells as 0 or 1, the rest as handed in.
  std::vector<uint8_t> Cells() const;
  // The grid the drawing window edits and paints (the NVR edition's motion grid).
  NvrConfig::CMotionGrid& Grid() { return *m_pGrid; }

 private:
  int32_t m_nColumns, m_nRows;
  std::vector<uint8_t> m_vecIn;
  std::unique_ptr<NvrConfig::CMotionGrid> m_pGrid;
};

// ----- Cover and ROI rectangles.
struct tagAreaRect {
  int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
  bool Empty() const { return nRight == nLeft || nBottom == nTop; }
  bool Contains(int32_t nX, int32_t nY) const { return nX >= nLeft && nX < nRight && nY >= nTop && nY < nBottom; }
  bool operator==(const tagAreaRect&) const = default;
};

// The area record (200 bytes): valid, enable, then eight entries of six words (valid, enabled,
// left, top, right, bottom).
namespace AreaRecord {
constexpr std::size_t kSize = 200;
constexpr std::size_t kEntries = 8;
constexpr std::size_t kEntrySize = 24;
constexpr std::size_t Entry(std::size_t i) { return 8 + kEntrySize * i; }
}  // namespace AreaRecord

class CAreaListModel {
 public:
  static constexpr int32_t kColumns = 16, kRows = 12, kCellWidth = 44, kCellHeight = 48;
  static constexpr int32_t kWindowWidth = 705, kWindowHeight = 577;
  static constexpr int32_t kCoverAreas = 2, kRoiAreas = 4;

  // Entries 0 .. nAreas - 1 of the record become the list, empty ones included.
  CAreaListModel(const std::vector<uint8_t>& vecRecord, int32_t nAreas);

  void LeftDown(int32_t nX, int32_t nY);
  void MouseMove(int32_t nX, int32_t nY);
  void LeftUp(int32_t nX, int32_t nY);
  void RightUp(int32_t nX, int32_t nY);
  bool Drawing() const;

  // A copy for drawing (any thread).
  std::vector<tagAreaRect> Areas() const;
  // The OK: entries 0 .. n - 1 written back into the record (valid 1; an empty area clears its
  // entry, any other gets enabled 1 and its edges); the other bytes stay.
  void WriteBack(std::vector<uint8_t>& vecRecord) const;

 private:
  static bool CellAt(int32_t nX, int32_t nY, tagAreaRect& stCell);

  mutable std::mutex m_lock;
  std::vector<tagAreaRect> m_vecAreas;
  int32_t m_nDrawing = -1;  // the area being drawn, or -1
  tagAreaRect m_stAnchor{};
};

}  // namespace CameraConfig
