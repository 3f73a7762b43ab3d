#pragma once

// The week grid of the record plan editor and preview as a widget over CPlanGrid: 48 x 7 cells
// (0 white, 1 blue, 2 green), hour labels 0 to 24 every two hours above the grid, 49 vertical
// and 8 horizontal lines. Presses and drags with the left button paint with the pen unless the
// widget is read-only (the preview).

#include <QWidget>

#include "CPlanGrid.h"

namespace OrvaneSetup {

class CPlanGridWidget : public QWidget {
 public:
  explicit CPlanGridWidget(QWidget* pParent = nullptr);
  CPlanGrid& Grid() { return m_grid; }
  void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }
  // The grid rectangle: from (40, 22) to 6 pixels inside the right and bottom edges.
  QRectF GridRect() const;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  CPlanGrid m_grid;
  bool m_bReadOnly = false;
};

}  // namespace OrvaneSetup
