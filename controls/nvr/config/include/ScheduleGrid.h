#pragma once

// The weekly schedule grids: 7 days (Sunday first) of 48 half-hour cells over a TimeSchedule's
// 5-minute slots. The arming schedule dialog paints armed / not armed; the record schedule page
// paints the record type (none, timed, motion). A click paints the cell under the pointer, a drag
// every cell of the rectangle between the press and the pointer. A painted cell takes the value in
// all six of its slots, so an armed half hour is armed for its whole 30 minutes.
//
// No Qt: the widget hands in pixel points inside its own grid rectangle and paints what Cell says.

#include <cstdint>
#include <optional>
#include <string>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace NvrConfig {

class CConfigStore;

constexpr int32_t kScheduleDays = 7;
constexpr int32_t kScheduleCells = 48;
constexpr int32_t kSlotsPerCell = 6;

struct tagGridRect {
  int32_t nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
  bool Contains(int32_t nX, int32_t nY) const {
    return nX >= nLeft && nY >= nTop && nX < nLeft + nWidth && nY < nTop + nHeight;
  }
  bool operator==(const tagGridRect&) const = default;
};

struct tagCell {
  int32_t nDay = 0, nCell = 0;
  bool operator==(const tagCell&) const = default;
};

// How a grid divides its rectangle: in fractions of a pixel (the arming dialog) or in whole pixels
// (the record schedule page, whose remainder at the right and bottom edges holds no cell).
enum class eGridDivision { eFractional, eWholePixels };

class CScheduleGrid {
 public:
  // No tool: clicks and drags only move the anchor.
  static constexpr int32_t kNoTool = -1;

  CScheduleGrid(eGridDivision eDivision, tagGridRect stRect) : m_eDivision(eDivision), m_stRect(stRect) {}

  void SetRect(const tagGridRect& stRect) { m_stRect = stRect; }
  const tagGridRect& Rect() const { return m_stRect; }
  // The schedule painted on (none: nothing is painted and the grid shows no cells).
  void SetSchedule(TimeSchedule* pSchedule) { m_pSchedule = pSchedule; }
  TimeSchedule* Schedule() const { return m_pSchedule; }
  void SetTool(int32_t nTool) { m_nTool = nTool; }
  int32_t Tool() const { return m_nTool; }

  // The cell at a point of the grid, none outside it.
  std::optional<tagCell> CellAt(int32_t nX, int32_t nY) const;
  // The cell's rectangle (one pixel wider, so neighbours share their border line).
  tagGridRect CellRect(const tagCell& stCell) const;
  // x of vertical line k (0..48) and y of horizontal line l (0..7).
  int32_t LineX(int32_t nLine) const;
  int32_t LineY(int32_t nLine) const;
  // A cell's value: its first slot.
  int32_t Value(const tagCell& stCell) const;

  // Paints one cell with the tool; true when the cell changed.
  bool PaintCell(const tagCell& stCell);
  // The left button went down: inside the grid it becomes the anchor and paints the cell.
  // Returns whether anything changed.
  bool Press(int32_t nX, int32_t nY);
  // The pointer moved with the left button held: every cell of the rectangle between the anchor
  // and the pointer, as far as it lies inside the grid, takes the tool's value.
  bool Drag(int32_t nX, int32_t nY);

 private:
  double CellWidth() const;
  double CellHeight() const;

  eGridDivision m_eDivision;
  tagGridRect m_stRect;
  TimeSchedule* m_pSchedule = nullptr;
  int32_t m_nTool = kNoTool;
  int32_t m_nAnchorX = 0, m_nAnchorY = 0;
};

// The arming schedule dialog's copy of a record: the caller's record, with every armed cell's
// first slot shown as 1; handed back whole on OK (Present and State as they came).
TimeSchedule ArmingScheduleCopy(const TimeSchedule& stRecord);

// The record schedule page's copy button: the shown channel's plan over one channel (nTarget
// 0-based) or every channel (nTarget -1), sent at once as block 110. Copy A becomes the sent block
// only when the device took it; the snapshot stays, so the next save sends it again. nullptr, or
// the message key of the failure.
const char* CopyRecordSchedule(NCL::ICiu& ciu, int32_t hUser, CConfigStore& store, int32_t nSource, int32_t nTarget);

}  // namespace NvrConfig
