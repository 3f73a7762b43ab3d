#include "CMoveAreaDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "WindowKit.h"

namespace OrvaneSetup {

CMoveAreaDlg::CMoveAreaDlg(CMotionArea& area, QWidget* pParent)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint), m_area(area) {
  WindowKit::SetControlId(this, kTemplateId);
  setMouseTracking(true);
  WindowKit::SetOpacity(this, kOpacity);
}

void CMoveAreaDlg::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  m_area.Layout(width(), height());
}

void CMoveAreaDlg::paintEvent(QPaintEvent*) {
  m_area.Layout(width(), height());
  QPainter painter(this);
  const int32_t nW = m_area.CellWidth();
  const int32_t nH = m_area.CellHeight();
  for (int32_t nRow = 0; nRow < m_area.Rows(); ++nRow) {
    for (int32_t nColumn = 0; nColumn < m_area.Columns(); ++nColumn) {
      if (m_area.IsMarked(nRow, nColumn)) {
        painter.fillRect(nColumn * nW, nRow * nH, nW, nH, QColor(40, 121, 49));
      }
    }
  }
  painter.setPen(QColor(240, 247, 157));
  for (int32_t i = 0; i <= m_area.Columns(); ++i) painter.drawLine(i * nW, 0, i * nW, height());
  for (int32_t i = 0; i <= m_area.Rows(); ++i) painter.drawLine(0, i * nH, width(), i * nH);
}

void CMoveAreaDlg::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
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
