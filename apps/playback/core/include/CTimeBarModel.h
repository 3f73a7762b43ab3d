#pragma once

// The time bar's scale without drawing: a 24-hour scale of P pixels an hour (P0 .. 24 x P0, P0 =
// width / 24) shifted by an offset (width - 24 x P .. 0), the hour and minor tick positions, time
// to x and back, zoom by the wheel around the label time, dragging, hover and the double click
// that seeks, and the channel rows (the first visible row; rows count from 0, their labels from 1).

#include <string>
#include <vector>

#include "PlayClock.h"

namespace Ostrel {

class CTimeBarModel {
 public:
  static constexpr int kRows = 108;
  static constexpr int kMaxFirstRow = 104;

  // The geometry of the client area, taken at the first paint.
  void SetGeometry(int nLeft, int nTop, int nWidth, int nHeight);
  bool HasGeometry() const { return m_nWidth > 0; }

  double PixelsPerHour() const { return m_dPixelsPerHour; }
  double BasePixelsPerHour() const { return m_dBase; }
  double Offset() const { return m_dOffset; }
  int MinorTicksPerHour() const { return m_nMinorTicks; }
  int ScaleTop() const { return m_nHeight / 6; }
  int LabelMargin() const { return m_nHeight / 8; }
  int MinorTickLength() const { return m_nHeight / 9; }
  const std::vector<int>& HourPositions() const { return m_vecHours; }
  const std::vector<int>& MinorPositions() const { return m_vecMinor; }

  // The scale's labels, each at its tick (x of the tick line with the offset; the bar draws the
  // text beside it, to its right) and reading that tick's time: every hour "0" to "23" at its hour tick, and zoomed in, "H:MM" at minor ticks on whole
  // minutes at an even step that keeps them the spacing apart from each other and from the hours
  // (none on the unzoomed bar); where no tick of the hour stands on a whole minute that can be
  // labelled, "H:MM:SS" at an even step of ticks. Only those from x 0 to the bar's width.
  static constexpr int kMinuteLabelSpacing = 34;
  static constexpr int kSecondLabelSpacing = 52;
  struct TickLabel {
    int nX;
    std::string strText;
    bool bHour;
  };
  std::vector<TickLabel> Labels() const;

  // x of a time without the offset (add Offset() to draw), and the time under an x.
  int XOf(const BarTime& stTime) const;
  int XOf(const BarTime& stTime, double dPixelsPerHour) const;
  BarTime TimeAt(int nX) const;

  // A wheel step: positive delta zooms in by 1.1, else out by 0.9, keeping the label time where
  // it stands on the unzoomed bar.
  void Wheel(int nDelta);

  // Mouse: button down starts a drag, up ends it; a move drags or hovers (hover sets the label
  // time); a double click sets the cursor and asks for a seek (returns true).
  void ButtonDown(int nX);
  void ButtonUp();
  void MouseMove(int nX);
  bool DoubleClick(int nX);
  void SetMouseInside(bool bInside) { m_bMouseInside = bInside; }
  bool MouseInside() const { return m_bMouseInside; }
  bool Dragging() const { return m_bDragging; }

  // The play clock as the engine sets it: the cursor takes the time, the label too while the
  // mouse is not over the bar.
  void SetClock(const BarTime& stTime);
  const BarTime& Cursor() const { return m_stCursor; }
  const BarTime& Label() const { return m_stLabel; }
  bool CursorShown() const { return m_bCursorShown; }
  void SetCursorShown(bool bShown) { m_bCursorShown = bShown; }

  int FirstRow() const { return m_nFirstRow; }
  void SetFirstRow(int nRow);

 private:
  void Recompute();

  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  double m_dBase = 0;
  double m_dPixelsPerHour = 0;
  double m_dOffset = 0;
  int m_nMinorTicks = 2;
  std::vector<int> m_vecHours;
  std::vector<int> m_vecMinor;
  BarTime m_stCursor;
  BarTime m_stLabel;
  bool m_bCursorShown = false;
  bool m_bDragging = false;
  bool m_bMouseInside = false;
  int m_nLastX = 0;
  int m_nFirstRow = 0;
};

}  // namespace Ostrel
