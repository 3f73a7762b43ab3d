/*
 * Paints a week plan as a table of days by time slots and lets the left button draw into it. The
 * cell values are kept in m_grid, which takes mouse positions in widget pixels; its rectangle is
 * therefore set from GridRect on each resize, the same rectangle painting uses. A press starts a
 * stroke, moves continue it and the release ends it, with a repaint when the grid returns more
 * than zero.
 */
#include "CPlanGridWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace OrvaneSetup {

CPlanGridWidget::CPlanGridWidget(QWidget* pParent) : QWidget(pParent) {
  setMinimumSize(120, 60);
}

QRectF CPlanGridWidget::GridRect() const {
  // The margins of 40 on the left and 22 on top hold the day names and the hour figures; 6 pixels
  // stay free at the right and bottom (46 - 40, 28 - 22). The lower limit of 0 prevents a negative
  // size: a widget 30 wide gives a grid 0 wide.
  return QRectF(40, 22, std::max(0, width() - 46), std::max(0, height() - 28));
}

void CPlanGridWidget::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  const QRectF rect = GridRect();
  m_grid.SetRectangle(rect.left(), rect.top(), rect.width(), rect.height());
}

void CPlanGridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF rect = GridRect();
  const double dW = rect.width() / CPlanGrid::kSlots;
  const double dH = rect.height() / CPlanGrid::kDays;
  const QColor aColours[] = {Qt::white, QColor(0, 0, 255), QColor(0, 255, 0)};
  for (int nRow = 0; nRow < CPlanGrid::kDays; ++nRow) {
    for (int nColumn = 0; nColumn < CPlanGrid::kSlots; ++nColumn) {
      // Cells are stored row after row: row 2, column 5 is index 2 * kSlots + 5.
      const uint8_t byValue = m_grid.Cells()[static_cast<std::size_t>(nRow * CPlanGrid::kSlots + nColumn)];
      // The extra pixel of width hides rounding seams; the next column paints over it. A value
      // above 2 is painted white instead of reading past the colours.
      painter.fillRect(QRectF(rect.left() + dW * nColumn, rect.top() + dH * nRow, dW + 1, dH),
                       aColours[byValue < 3 ? byValue : 0]);
    }
  }
  painter.setPen(Qt::black);
  // Two slots make one hour, so a figure stands at every fourth slot: slot 12 is labelled 6.
  for (int i = 0; i <= CPlanGrid::kSlots; i += 4) {
    const double dX = rect.left() + i * dW - (i >= 12 ? 10 : 9);
    painter.drawText(QRectF(dX, rect.top() - 17, 20, 16), Qt::AlignCenter, QString::number(i / 2));
  }
  for (int i = 0; i <= CPlanGrid::kSlots; ++i) {
    painter.drawLine(QPointF(rect.left() + i * dW, rect.top()), QPointF(rect.left() + i * dW, rect.bottom()));
  }
  for (int j = 0; j <= CPlanGrid::kDays; ++j) {
    painter.drawLine(QPointF(rect.left(), rect.top() + j * dH), QPointF(rect.right(), rect.top() + j * dH));
  }
}

void CPlanGridWidget::mousePressEvent(QMouseEvent* pEvent) {
  // A press beside the grid goes on to the dialog, which moves as by its title band.
  if (m_bReadOnly || pEvent->button() != Qt::LeftButton ||
      !GridRect().contains(pEvent->position())) {
    // Ends a stroke that may still be open before the event is passed on.
    m_grid.Release();
    return QWidget::mousePressEvent(pEvent);
  }
  if (m_grid.Press(pEvent->position().x(), pEvent->position().y()) > 0) update();
}

void CPlanGridWidget::mouseMoveEvent(QMouseEvent* pEvent) {
  // A move event carries no button of its own, so the held buttons are tested.
  if (m_bReadOnly || !(pEvent->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(pEvent);
  if (m_grid.Drag(pEvent->position().x(), pEvent->position().y()) > 0) update();
}

void CPlanGridWidget::mouseReleaseEvent(QMouseEvent* pEvent) {
  m_grid.Release();
  QWidget::mouseReleaseEvent(pEvent);
}

}  // namespace OrvaneSetup
