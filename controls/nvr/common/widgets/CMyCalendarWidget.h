#pragma once

// The month calendar's window: the date line, the hidden toggle button, four navigation buttons
// and the month grid drawn with QPainter from a CCalendarModel. Input goes to the model; the
// owner learns of picked days and of opening and closing through Notification (0x101, 0x102,
// 0x103) and of date changes through the model's receiver.

#include <QColor>
#include <QWidget>

#include <memory>

#include "CCalendarModel.h"

class QLabel;
class QPixmap;
class QPushButton;

namespace NvrCommon {

class CMyCalendarWidget : public QWidget {
  Q_OBJECT

 public:
  // Placed at (x, y + 18) of the owner, 200 x 20 while closed, as the dialogs expect.
  CMyCalendarWidget(QWidget* pOwner, int32_t x, int32_t y,
                    CCalendarModel::TodayFunction today = {});
  ~CMyCalendarWidget() override;

  CCalendarModel& Model() { return *m_pModel; }
  void GetDate(int32_t& iDay, int32_t& iMonth, int32_t& iYear) const;
  void SetEnable(bool bOpen);
  void SetBkColor(const QColor& color);
  void SetCalendarSystem(int32_t iSystem);
  void SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors);
  void SetEventSink(IFCalendarEvent* pReceiver);
  QString DateLine() const;
  // Replaces the month names (January first), weekday names (Sunday first), the today label and
  // the toggle button's caption, and redraws.
  void SetTexts(const QString (&astrMonths)[12], const QString (&astrWeekdays)[7], const QString& strToday,
                const QString& strCaption);
  QString MonthText(int32_t iMonth) const { return iMonth >= 1 && iMonth <= 12 ? m_astrMonths[iMonth - 1] : QString(); }
  QString WeekdayText(int32_t iDay) const { return iDay >= 0 && iDay < 7 ? m_astrWeekdays[iDay] : QString(); }
  QString TodayText() const { return m_strToday; }
  QString CaptionText() const;
  // The today marker of every calendar of the process (15 x 15); a null picture draws the red ring.
  static void SetTodayMarker(const QPixmap& marker);

 signals:
  void Notification(int iCode);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;

 private:
  void Refresh();
  void AfterInput();

  std::unique_ptr<CCalendarModel> m_pModel;
  QLabel* m_pDateLine = nullptr;
  QPushButton* m_pToggle = nullptr;
  QColor m_background{255, 255, 255};
  QString m_astrMonths[12];
  QString m_astrWeekdays[7];
  QString m_strToday;
};

// The name of the month calendar elsewhere in the suite.
using CMyCalendar = CMyCalendarWidget;

}  // namespace NvrCommon
