/*
 * Draws a translucent cell grid over whatever lies beneath it and lets the mouse mark cells in it.
 * The cell edges and the marks live in the CMotionArea passed in by reference, so the area has to
 * outlive the widget. Resizing and painting fit the area to the widget's size, mouse events are
 * handed to it in widget pixels, and a repaint is requested when its Press or Move reports a
 * result.
 */
#include "CMoveAreaDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "WindowKit.h"

namespace OrvaneSetup {

CMoveAreaDlg::CMoveAreaDlg(CMotionArea& area, QWidget* pParent)
    : QWidget(pParent), m_area(area) {
  WindowKit::SetControlId(this, kTemplateId);
  // With tracking on, move events arrive with no button held as well, so Move is also called on
  // plain hovering.
  setMouseTracking(true);
  // Nothing of its own under the cells: what lies below (the preview) stays as it is drawn.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

void CMoveAreaDlg::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  m_area.Layout(width(), height());
}

void CMoveAreaDlg::paintEvent(QPaintEvent*) {
  // Laid out again before the edges are read, so that they fit the present size even if the shared
  // area was laid out differently since the last resize.
  m_area.Layout(width(), height());
  QPainter painter(this);
  for (int32_t nRow = 0; nRow < m_area.Rows(); ++nRow) {
    const int32_t nTop = m_area.RowEdge(nRow);
    const int32_t nBottom = m_area.RowEdge(nRow + 1);
    for (int32_t nColumn = 0; nColumn < m_area.Columns(); ++nColumn) {
      if (!m_area.IsMarked(nRow, nColumn)) continue;
      const int32_t nLeft = m_area.ColumnEdge(nColumn);
      // The size is the difference of neighbouring edges, so adjoining cells meet without gap or
      // overlap: edges 10 and 15 fill pixels 10 to 14.
      painter.fillRect(nLeft, nTop, m_area.ColumnEdge(nColumn + 1) - nLeft, nBottom - nTop,
                       QColor(40, 121, 49, kOpacity));
    }
  }
  // The lines at the cells' edges; the last ones on the area's last pixel.
  painter.setPen(QColor(240, 247, 157, kOpacity));
  // The loop includes Columns() itself because n cells have n + 1 edges.
  for (int32_t i = 0; i <= m_area.Columns(); ++i) {
    const int32_t x = std::min(m_area.ColumnEdge(i), width() - 1);
    painter.drawLine(x, 0, x, height() - 1);
  }
  for (int32_t i = 0; i <= m_area.Rows(); ++i) {
    const int32_t y = std::min(m_area.RowEdge(i), height() - 1);
    painter.drawLine(0, y, width() - 1, y);
  }
}

void CMoveAreaDlg::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  // Left passes true and right false to Press. Other buttons, and presses the area turns down, go
  // on to the base class.
  if ((pEvent->button() == Qt::LeftButton || pEvent->button() == Qt::RightButton) &&
      m_area.Press(point.x(), point.y(), pEvent->button() == Qt::LeftButton)) {
    update();
    return;
  }
  QWidget::mousePressEvent(pEvent);
}

void CMoveAreaDlg::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (m_area.Move(point.x(), point.y()) > 0) update();
  QWidget::mouseMoveEvent(pEvent);
}

void CMoveAreaDlg::mouseReleaseEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  m_area.Release(point.x(), point.y());
  QWidget::mouseReleaseEvent(pEvent);
}

}  // namespace OrvaneSetup
