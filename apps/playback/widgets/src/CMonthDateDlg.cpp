/*
 * Paints a month calendar as a seven by seven grid and turns a click on a day into the loading of
 * that day's recorded spans. The calendar model decides which cell a day takes and what a click
 * means, while the widget draws the result and reads the index folder. A picked day goes from the
 * mouse handler through SelectDay to the registered callback, together with its spans. Painting
 * asks the same reader which days hold recordings, so both views rest on one index.
 */
#include "CMonthDateDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <ctime>

namespace OstrelUi {

namespace {

Ostrel::CalendarDate Today() {
  const std::time_t tNow = std::time(nullptr);
  std::tm stLocal{};
  localtime_r(&tNow, &stLocal);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become year 2024, month 3.
  return Ostrel::CalendarDate{stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday};
}

// Column 0 is Sunday, the table's seventh day.
const char* const kWeekdayIds[7] = {"IDS_DAYOFWEEK7", "IDS_DAYOFWEEK1", "IDS_DAYOFWEEK2", "IDS_DAYOFWEEK3",
                                    "IDS_DAYOFWEEK4", "IDS_DAYOFWEEK5", "IDS_DAYOFWEEK6"};

}  // namespace

CMonthDateDlg::CMonthDateDlg(std::string strIndexFolder, const COstrelTexts& texts, QWidget* pParent)
    : QWidget(pParent),
      m_reader(std::move(strIndexFolder)),
      m_texts(texts),
      m_calendar(Today()),
      m_stDay(Today()) {}

// nColumn must be 0 to 6, as the table is read without a check.
QString CMonthDateDlg::WeekdayName(int nColumn) const { return m_texts.Text(kWeekdayIds[nColumn]); }

// Leaves the calendar model's own selection alone. The callback runs even when nothing was found
// for the day, so the receiver has to look at the spans; without a callback the day is just
// remembered.
void CMonthDateDlg::SelectDay(const Ostrel::CalendarDate& stDay) {
  m_stDay = stDay;
  const Ostrel::DaySpans stSpans = Ostrel::LoadDaySpans(m_reader, stDay);
  if (m_fnLoaded) m_fnLoaded(stDay, stSpans);
}

void CMonthDateDlg::paintEvent(QPaintEvent*) {
  QPixmap pixmap(size());
  QPainter painter(&pixmap);
  const double dCellW = width() / 7.0;
  const double dCellH = height() / 7.0;
  painter.fillRect(pixmap.rect(), QColor(185, 185, 185));
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, width() - 1, height() - 1);
  for (int r = 2; r <= 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      // Each cell draws its top and left edge only; the frame above closes the right and bottom.
      // Positions are multiplied out from the unrounded width, so rounding does not add up: at 190
      // px, column 3 starts at int(81.43) = 81.
      painter.drawLine(int(c * dCellW), int(r * dCellH), int((c + 1) * dCellW), int(r * dCellH));
      painter.drawLine(int(c * dCellW), int(r * dCellH), int(c * dCellW), int((r + 1) * dCellH));
    }
  }
  painter.fillRect(QRectF(0, 0, width(), dCellH), QColor(2, 27, 49));
  QFont font("Arial Black");
  font.setPixelSize(std::max(8, int(dCellH * 0.8)));
  painter.setFont(font);
  const Ostrel::CalendarDate& stShown = m_calendar.Shown();
  painter.setPen(QColor(117, 147, 185));
  painter.drawText(QRectF(0, 0, width(), dCellH), Qt::AlignCenter,
                   QString("%1/%2").arg(stShown.m_nMonth).arg(stShown.m_nYear));
  painter.setBrush(QColor(118, 146, 185));
  painter.setPen(Qt::NoPen);
  const QPointF stLeft(dCellW / 2, dCellH / 2);
  const QPointF stRight(6.5 * dCellW, dCellH / 2);
  const QPointF arrLeft[3] = {stLeft + QPointF(-7.5, 0), stLeft + QPointF(7.5, -7.5),
                              stLeft + QPointF(7.5, 7.5)};
  const QPointF arrRight[3] = {stRight + QPointF(7.5, 0), stRight + QPointF(-7.5, -7.5),
                               stRight + QPointF(-7.5, 7.5)};
  painter.drawPolygon(arrLeft, 3);
  painter.drawPolygon(arrRight, 3);
  painter.setPen(Qt::black);
  // The weekday names in the grid's font, made smaller where the widest of them would run over
  // its column's borders (three letters of this font are wider than a column of the 190-px pane).
  QFont weekdayFont = font;
  // At 190 px a column is 27.14 px wide, so the widest name must fit in 24 px. If no size fits,
  // the loop ends with 7 px set.
  for (int nPixels = font.pixelSize(); nPixels > 6; --nPixels) {
    weekdayFont.setPixelSize(nPixels);
    const QFontMetrics metrics(weekdayFont);
    int nWidest = 0;
    for (int c = 0; c < 7; ++c) nWidest = std::max(nWidest, metrics.horizontalAdvance(WeekdayName(c)));
    if (nWidest <= dCellW - 3) break;
  }
  painter.setFont(weekdayFont);
  for (int c = 0; c < 7; ++c) {
    painter.drawText(QRectF(c * dCellW, dCellH, dCellW, dCellH), Qt::AlignCenter, WeekdayName(c));
  }
  painter.setFont(font);
  const std::vector<int> vecRecordDays = m_calendar.RecordDays(m_reader.Days());
  const int nDays = Ostrel::DaysInMonth(stShown.m_nYear, stShown.m_nMonth);
  for (int k = 1; k <= nDays; ++k) {
    const Ostrel::CMonthCalendar::Cell stCell = m_calendar.CellOfDay(k);
    // One pixel is left free on each side, so the fills below do not cover the grid lines.
    const QRectF stRect(stCell.m_nColumn * dCellW + 1, stCell.m_nRow * dCellH + 1, dCellW - 2,
                        dCellH - 2);
    // Later rules override earlier ones. A recorded Sunday that is today starts red, turns black
    // on yellow and ends purple on yellow; if it is also selected, it is blue on green instead.
    QColor colour = (stCell.m_nColumn == 0 || stCell.m_nColumn == 6) ? QColor(255, 0, 0) : Qt::black;
    if (std::find(vecRecordDays.begin(), vecRecordDays.end(), k) != vecRecordDays.end()) {
      painter.fillRect(stRect, QColor(200, 200, 0));
      colour = Qt::black;
    }
    const bool bSelected = k == m_calendar.SelectedDay();
    if (bSelected) {
      painter.fillRect(stRect, QColor(0, 200, 0));
      colour = QColor(0, 0, 200);
    }
    if (m_calendar.IsToday(k) && !bSelected) colour = QColor(100, 0, 100);
    painter.setPen(colour);
    painter.drawText(stRect, Qt::AlignHCenter | Qt::AlignTop, QString::number(k));
  }
  // The painter must let go of the pixmap before the finished picture is copied to the widget.
  painter.end();
  QPainter(this).drawPixmap(0, 0, pixmap);
}

void CMonthDateDlg::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint stPoint = pEvent->position().toPoint();
  const Ostrel::CMonthCalendar::ClickResult stClick =
      m_calendar.Click(stPoint.x(), stPoint.y(), width(), height(), Today());
  if (stClick.m_bDayPicked) SelectDay(stClick.m_stPicked);
  if (stClick.m_bRepaint) update();
}

}  // namespace OstrelUi
