#pragma once

// The month dialog: the calendar of CMonthCalendar with the record days of the index marked,
// today and the chosen day; a click on a day stops playback, loads the day's spans into the time
// bar and sets the engine's day; header clicks page the months.

#include <QWidget>
#include <functional>
#include <string>

#include "CMonthCalendar.h"
#include "COstrelTexts.h"
#include "DaySpans.h"
#include "RecordIndexReader.h"

namespace OstrelUi {

class CMonthDateDlg : public QWidget {
 public:
  CMonthDateDlg(std::string strIndexFolder, const COstrelTexts& texts, QWidget* pParent = nullptr);
  // The weekday name of column c (0 = Sunday), from the language table.
  QString WeekdayName(int nColumn) const;

  const Ostrel::CMonthCalendar& Calendar() const { return m_calendar; }
  const Ostrel::CalendarDate& Day() const { return m_stDay; }
  // The picked day with its spans (the day was not found: spans without m_bDayFound).
  void OnDayLoaded(std::function<void(const Ostrel::CalendarDate&, const Ostrel::DaySpans&)> fn) {
    m_fnLoaded = std::move(fn);
  }
  void SelectDay(const Ostrel::CalendarDate& stDay);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;

 private:
  Ostrel::CRecordIndexReader m_reader;
  const COstrelTexts& m_texts;
  Ostrel::CMonthCalendar m_calendar;
  Ostrel::CalendarDate m_stDay;
  std::function<void(const Ostrel::CalendarDate&, const Ostrel::DaySpans&)> m_fnLoaded;
};

}  // namespace OstrelUi
