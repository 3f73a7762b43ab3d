#pragma once

// The grid as a Qt widget: the header strip painted at its top, the scrolling cell area below it,
// and one Qt editor per editable column (an edit box, a drop-down list, an editable drop-down, a
// date or time picker). Everything it shows and does comes from CameraGrid::CGridCtrl; the widget
// paints the model's drawing steps with QPainter, passes mouse and key input on, formats numbers
// and dates with QLocale and beeps with QApplication::beep. UI thread.

#include <QWidget>

#include <memory>

#include "CGridCtrl.h"

class QAbstractScrollArea;

namespace CameraGrid {

class CGridCellArea;

class CGridCtrlWidget : public QWidget, private IGridHost {
  Q_OBJECT

 public:
  explicit CGridCtrlWidget(QWidget* pParent = nullptr, int32_t nControlId = 0);
  ~CGridCtrlWidget() override;

  CGridCtrl& Grid() { return m_grid; }
  const CGridCtrl& Grid() const { return m_grid; }
  // The cell area (it takes the keys; its viewport holds the editors).
  QAbstractScrollArea* CellArea() const;
  // The Qt editor of a column, or null.
  QWidget* EditorWidget(int32_t nColumn) const;
  // Beeps since construction (a test counts them; the user hears them).
  int32_t BeepCount() const { return m_nBeeps; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  friend class CGridCellArea;

  // IGridHost
  std::unique_ptr<IGridEditor> CreateEditor(int32_t nColumn, eCellType eType, int32_t nAlignment) override;
  void Beep() override;
  void InvalidateCells() override;
  void InvalidateHeader() override;
  void RedrawCell(const tagRect& rect) override;
  void FocusCellArea() override;
  void ScrollChanged() override;
  std::string FormatNumber(double dValue) const override;
  std::string FormatDate(double dDate, bool bTime) const override;

  CGridCtrl m_grid;
  CGridCellArea* m_pCellArea = nullptr;
  int32_t m_nBeeps = 0;
};

}  // namespace CameraGrid
