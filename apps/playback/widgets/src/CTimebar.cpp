/*
 * Paints recording spans on a zoomable time scale and turns mouse input into model changes and a
 * seek callback. The model holds the scale, offset, cursor and first row; the event handlers
 * change it and ask for a repaint, and paintEvent reads it back. Spans are kept in one list per
 * type and painted in type order, so a later type covers an earlier one where they overlap.
 */
#include "CTimebar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

namespace OstrelUi {

namespace {

const QColor kSpanColours[4] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(128, 128, 0),
                                QColor(255, 128, 128)};

}  // namespace

// Tracking delivers moves without a pressed button, so the model follows the pointer while it
// merely hovers.
CTimebar::CTimebar(QWidget* pParent) : QWidget(pParent) { setMouseTracking(true); }

// Runs before painting and before pointer handling that needs the scale. A width of zero leaves
// the geometry unset for a later call to fill in.
void CTimebar::EnsureGeometry() {
  if (!m_model.HasGeometry() && width() > 0) m_model.SetGeometry(0, 0, width(), height());
}

// Types 1 to 4 map to lists 0 to 3 and others are ignored. The new spans replace the type's old
// ones, so an empty vector clears it.
void CTimebar::SetSpans(int nType, const std::vector<Ostrel::RecordSpan>& vecSpans) {
  if (nType < 1 || nType > 4) return;
  m_arrSpans[nType - 1] = vecSpans;
  update();
}

void CTimebar::paintEvent(QPaintEvent*) {
  EnsureGeometry();
  // The bar is composed off screen and copied to the widget in one step at the end.
  QPixmap pixmap(size());
  QPainter painter(&pixmap);
  painter.fillRect(pixmap.rect(), Qt::white);
  const int T = m_model.ScaleTop();
  const double dRowHeight = 20.0;
  const int nOffset = static_cast<int>(m_model.Offset());
  for (int nType = 0; nType < 4; ++nType) {
    for (const Ostrel::RecordSpan& stSpan : m_arrSpans[nType]) {
      if (stSpan.m_nChannel < m_model.FirstRow()) continue;
      // XOf leaves the offset out, so it is added here; the tick positions further down are used
      // as the model gives them.
      const int x0 = m_model.XOf({stSpan.m_nStartHour, stSpan.m_nStartMinute, stSpan.m_nStartSecond, 0}) + nOffset;
      const int x1 = m_model.XOf({stSpan.m_nEndHour, stSpan.m_nEndMinute, stSpan.m_nEndSecond, 0}) + nOffset;
      // Rows count from the first one shown: with first row 4, channel 5 starts 20 pixels below
      // the scale line at 2 * T.
      double y = 2 * T + (stSpan.m_nChannel - m_model.FirstRow()) * dRowHeight;
      double h = dRowHeight;
      // The first type is drawn 16 pixels high in its 20-pixel row, with 2 pixels free above and
      // below.
      if (nType == 0) {
        y += 2;
        h -= 4;
      }
      // A span narrower than a pixel at this zoom still gets one, so short recordings stay
      // visible.
      painter.fillRect(QRectF(x0, y, std::max(1, x1 - x0), h), kSpanColours[nType]);
    }
  }
  painter.setPen(QPen(Qt::black, 2));
  for (int i = 0; i < 23; ++i) {
    const int x = m_model.HourPositions()[i];
    painter.drawLine(x, T, x, 2 * T);
  }
  for (int x : m_model.MinorPositions()) painter.drawLine(x, 2 * T, x, 2 * T - m_model.MinorTickLength());
  painter.drawLine(0, 2 * T, width(), 2 * T);
  painter.setPen(QPen(QColor(0, 0, 255), 2));
  for (int i = 1; i < Ostrel::CTimeBarModel::kRows; ++i) {
    if (i <= m_model.FirstRow()) continue;
    const int y = static_cast<int>(2 * T + (i - m_model.FirstRow()) * dRowHeight);
    if (y > height()) break;
    painter.drawLine(0, y, width(), y);
  }
  QFont font("Times New Roman");
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // Each label, hour or minute, stands beside its tick: its text begins just right of the tick
  // line (the 2-px pen covers x - 1 and x), in the hour's or the tick's own span as the unzoomed
  // bar draws an hour label in its hour, so no label covers a tick; the last held inside the bar.
  // Minute labels are smaller than the hours'.
  constexpr int kLabelGap = 3;
  QFont minuteFont = font;
  minuteFont.setPixelSize(11);
  for (const Ostrel::CTimeBarModel::TickLabel& stLabel : m_model.Labels()) {
    painter.setFont(stLabel.bHour ? font : minuteFont);
    const QString strText = QString::fromStdString(stLabel.strText);
    const int nWidth = painter.fontMetrics().horizontalAdvance(strText);
    // In a bar 600 wide, a 30-pixel label for a tick at 590 moves from 593 back to 570. The inner
    // max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int x = std::clamp(stLabel.nX + kLabelGap, 0, std::max(0, width() - nWidth));
    painter.drawText(QRect(x, m_model.LabelMargin(), nWidth + 1, height() - 2 * m_model.LabelMargin()),
                     Qt::AlignLeft | Qt::AlignTop, strText);
  }
  painter.setFont(font);
  char szLabel[16];
  const Ostrel::BarTime& stLabel = m_model.Label();
  std::snprintf(szLabel, sizeof(szLabel), "%02d:%02d:%02d", stLabel.m_nHour, stLabel.m_nMinute,
                stLabel.m_nSecond);
  int xLabel = m_model.XOf(stLabel) + nOffset;
  // Reserves 8 characters of 6 pixels: in a bar 600 wide, a label at 580 moves back to 552.
  if (width() - xLabel < 8 * 6) xLabel = width() - 8 * 6;
  painter.drawText(xLabel, 12, szLabel);
  if (m_model.CursorShown()) {
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    const int x = m_model.XOf(m_model.Cursor()) + nOffset;
    painter.drawLine(x, 2 * T, x, height());
  }
  // The painter must let go of the pixmap before the pixmap is drawn onto the widget.
  painter.end();
  QPainter(this).drawPixmap(0, 0, pixmap);
}

void CTimebar::wheelEvent(QWheelEvent* pEvent) {
  EnsureGeometry();
  m_model.Wheel(pEvent->angleDelta().y());
  update();
}

void CTimebar::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton) m_model.ButtonDown(pEvent->position().toPoint().x());
}

void CTimebar::mouseReleaseEvent(QMouseEvent*) { m_model.ButtonUp(); }

void CTimebar::mouseMoveEvent(QMouseEvent* pEvent) {
  EnsureGeometry();
  m_model.MouseMove(pEvent->position().toPoint().x());
  update();
}

// The callback gets the cursor after the model has handled the click, so the order of these calls
// matters. Qt sends a press and a release first, so the model has already seen both.
void CTimebar::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  EnsureGeometry();
  m_model.DoubleClick(pEvent->position().toPoint().x());
  update();
  if (m_fnSeek) m_fnSeek(m_model.Cursor());
}

void CTimebar::enterEvent(QEnterEvent*) { m_model.SetMouseInside(true); }

void CTimebar::leaveEvent(QEvent*) { m_model.SetMouseInside(false); }

}  // namespace OstrelUi
