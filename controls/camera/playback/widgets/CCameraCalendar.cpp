/*
 * Refills the shared text table through a language lookup, then pushes it to each registered
 * calendar, so calendars opened earlier change along with the new one.
 */
#include "CCameraCalendar.h"

#include <QPointer>

#include <algorithm>
#include <vector>

#include "CMyCalendarWidget.h"
#include "CameraPlaybackRules.h"

namespace CameraPlayback {

namespace {

// Entries turn null when Qt destroys their widget, so the list owns no calendar and needs no
// unregister call.
std::vector<QPointer<NvrCommon::CMyCalendarWidget>>& Calendars() {
  static std::vector<QPointer<NvrCommon::CMyCalendarWidget>> s_vecCalendars;  // UI thread
  return s_vecCalendars;
}

void ShowTable(NvrCommon::CMyCalendarWidget& calendar) {
  const tagCalendarTexts& stTexts = CalendarTexts();
  QString astrMonths[12];
  QString astrWeekdays[7];
  for (int32_t i = 0; i < 12; ++i) astrMonths[i] = QString::fromUtf8(stTexts.aacMonths[i]);
  for (int32_t i = 0; i < 7; ++i) astrWeekdays[i] = QString::fromUtf8(stTexts.aacWeekdays[i]);
  calendar.SetTexts(astrMonths, astrWeekdays, QString::fromUtf8(stTexts.acToday), QString::fromUtf8(stTexts.acCaption));
}

}  // namespace

void CreateCameraCalendar(NvrCommon::CMyCalendarWidget& calendar, const NvrCommon::LanguageDoc& language) {
  FillCalendarTexts([&language](const char* pszKey) { return language.GetString(pszKey, NvrCommon::kNvrTextModule); });
  auto& vecCalendars = Calendars();
  // Null entries must go first, because the last loop dereferences each pointer unchecked.
  std::erase_if(vecCalendars, [](const QPointer<NvrCommon::CMyCalendarWidget>& p) { return p.isNull(); });
  // A calendar passed again keeps its single entry but still receives the new texts.
  if (std::find(vecCalendars.begin(), vecCalendars.end(), &calendar) == vecCalendars.end()) {
    vecCalendars.emplace_back(&calendar);
  }
  for (const QPointer<NvrCommon::CMyCalendarWidget>& pCalendar : vecCalendars) ShowTable(*pCalendar);
}

}  // namespace CameraPlayback
