#include "CCalendarModel.h"

#include <time.h>

#include <atomic>
#include <cstdio>

namespace NvrCommon {

namespace {

// The places of the process's calendars: ten at most, as the control's window library allows.
std::atomic<int32_t> g_iInstanceCount{0};

bool TakeInstancePlace() {
  int32_t iCount = g_iInstanceCount.load();
  while (iCount < CCalendarModel::kMaxInstances) {
    if (g_iInstanceCount.compare_exchange_weak(iCount, iCount + 1)) return true;
  }
  return false;
}

SCalendarDate SystemToday() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The Julian calendar's weekday of a date, 0 = Sunday.
int32_t JulianWeekday(int32_t iDay, int32_t iMonth, int32_t iYear) {
  const int32_t a = (14 - iMonth) / 12;
  const int32_t y = iYear - a;
  const int32_t m = iMonth + 12 * a - 2;
  return (5 + iDay + y + y / 4 + 31 * m / 12) % 7;
}

// Full moons fall between 21 March and 18 April, and Easter at most a week later: only the
// March -> April and April -> May carries can occur.
SCalendarMonthDay CarryMonth(int32_t iMonth, int32_t iDay) {
  if (iMonth == 3 && iDay > 31) return {4, iDay - 31};
  if (iMonth == 4 && iDay > 30) return {5, iDay - 30};
  return {iMonth, iDay};
}

}  // namespace

int32_t CalendarWeekday(int32_t iDay, int32_t iMonth, int32_t iYear) {
  const int32_t a = (14 - iMonth) / 12;
  const int32_t y = iYear - a;
  const int32_t m = iMonth + 12 * a - 2;
  return (iDay + y + y / 4 - y / 100 + y / 400 + 31 * m / 12) % 7;
}

int32_t CalendarDaysInMonth(int32_t iMonth, int32_t iYear) {
  switch (iMonth) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2: {
      const bool bLeap = (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0;
      return bLeap ? 29 : 28;
    }
    default:
      return 0;
  }
}

SCalendarMonthDay CalendarEaster(int32_t iYear, int32_t iCalendarSystem) {
  const int32_t iGolden = iYear % 19 + 1;
  if (iCalendarSystem == 1) {
    const int32_t c = iYear / 100;
    int32_t e = (iYear % 19) * 11 % 30 + (8 * c + 13) / 25 - (3 * c + 3) / 4 + 8;
    while (e < 1) e += 30;
    while (e > 30) e -= 30;
    SCalendarMonthDay moon;
    if (e <= 12) moon = {4, 13 - e};
    else if (e <= 23) moon = {3, 44 - e};
    else if (e == 24) moon = {4, 18};
    else if (e == 25) moon = {4, iGolden <= 11 ? 18 : 17};
    else moon = {4, 43 - e};
    const int32_t w = CalendarWeekday(moon.iDay, moon.iMonth, iYear);
    return CarryMonth(moon.iMonth, moon.iDay + 7 - w);
  }
  static constexpr SCalendarMonthDay kJulianMoons[19] = {
      {4, 5}, {3, 25}, {4, 13}, {4, 2}, {3, 22}, {4, 10}, {3, 30}, {4, 18}, {4, 7}, {3, 27},
      {4, 15}, {4, 4}, {3, 24}, {4, 12}, {4, 1}, {3, 21}, {4, 9}, {3, 29}, {4, 17}};
  const SCalendarMonthDay moon = kJulianMoons[iGolden - 1];
  const int32_t w = JulianWeekday(moon.iDay, moon.iMonth, iYear);
  const SCalendarMonthDay julian = CarryMonth(moon.iMonth, moon.iDay + 7 - w);
  const int32_t c = iYear / 100;
  const int32_t iShift = iYear <= 1600 ? 10 : c - (c - 16) / 4 - 6;
  return CarryMonth(julian.iMonth, julian.iDay + iShift);
}

CCalendarModel::CCalendarModel(TodayFunction today) : m_today(std::move(today)) {
  m_bActive = TakeInstancePlace();
  const SCalendarDate now = Today();
  m_iYear = now.iYear;
  m_iMonth = now.iMonth;
  m_iDay = now.iDay;
  UpdateMonth();
}

CCalendarModel::~CCalendarModel() {
  if (m_bActive) g_iInstanceCount.fetch_sub(1);
}

int32_t CCalendarModel::InstanceCount() { return g_iInstanceCount.load(); }

SCalendarDate CCalendarModel::Today() const { return m_today ? m_today() : SystemToday(); }

void CCalendarModel::SetEventSink(IFCalendarEvent* pReceiver, void* pCalendarHandle) {
  if (!m_bActive) return;
  m_pReceiver = pReceiver;
  m_pCalendarHandle = pCalendarHandle;
}

SCalendarDate CCalendarModel::GetDate() const {
  // The searches need a real date: a day kept from a longer month is given as this month's last.
  const int32_t iDays = CalendarDaysInMonth(m_iMonth, m_iYear);
  return {m_iYear, m_iMonth, m_iDay > iDays ? iDays : m_iDay};
}

std::string CCalendarModel::DateLineText() const {
  const SCalendarDate date = GetDate();
  char acText[64];
  std::snprintf(acText, sizeof(acText), "          %s%d / %s%d / %d", date.iDay < 10 ? "0" : "",
                date.iDay, date.iMonth < 10 ? "0" : "", date.iMonth, date.iYear);
  return acText;
}

void CCalendarModel::UpdateMonth() {
  const int32_t iLeading = CalendarWeekday(1, m_iMonth, m_iYear);
  const int32_t iDays = CalendarDaysInMonth(m_iMonth, m_iYear);
  m_easter = CalendarEaster(m_iYear, m_iCalendarSystem);
  const SCalendarDate today = Today();
  for (int32_t k = 0; k < 42; ++k) {
    SCell& cell = m_aCells[k];
    const int32_t iDay = k - iLeading + 1;
    const bool bMarked = cell.bMarked;
    const uint32_t dwColor = cell.dwMarkColor;
    cell = SCell{};
    if (iDay < 1 || iDay > iDays) continue;
    cell.iDay = iDay;
    cell.iState = iDay == m_iDay ? eSelected : eInMonth;
    cell.bToday = today == SCalendarDate{m_iYear, m_iMonth, iDay};
    cell.bMarked = bMarked;
    cell.dwMarkColor = dwColor;
  }
}

void CCalendarModel::ClearMarks() {
  for (SCell& cell : m_aCells) {
    cell.bMarked = false;
    cell.dwMarkColor = 0;
  }
}

void CCalendarModel::SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) {
  if (!m_bActive || pFlags == nullptr || pColors == nullptr) return;
  const int32_t iLeading = CalendarWeekday(1, m_iMonth, m_iYear);
  for (int32_t k = 0; k < 42; ++k) {
    SCell& cell = m_aCells[k];
    const int32_t iIndex = k - iLeading;
    const bool bInTable = iIndex >= 0 && iIndex < 31;
    cell.bMarked = bInTable && pFlags[iIndex] == 1;
    cell.dwMarkColor = bInTable ? pColors[iIndex] : 0;
  }
}

void CCalendarModel::SetCalendarSystem(int32_t iSystem) {
  if (!m_bActive) return;
  m_iCalendarSystem = iSystem;
  UpdateMonth();
}

int32_t CCalendarModel::ChangeType(const SCalendarDate& before) const {
  if (before.iDay != m_iDay) return 2;
  if (before.iMonth != m_iMonth) return 1;
  if (before.iYear != m_iYear) return 0;
  return -1;
}

void CCalendarModel::AfterCommand(const SCalendarDate& before) {
  ClearMarks();
  UpdateMonth();
  const int32_t iType = ChangeType(before);
  if (iType >= 0 && m_pReceiver != nullptr) {
    const SCalendarDate date = GetDate();
    m_pReceiver->OnCalendarEvent(m_pCalendarHandle, iType, date.iYear, date.iMonth, date.iDay);
  }
}

void CCalendarModel::MonthBack() {
  if (!m_bActive) return;
  const SCalendarDate before{m_iYear, m_iMonth, m_iDay};
  m_iMonth = m_iMonth == 1 ? 12 : m_iMonth - 1;
  AfterCommand(before);
}

void CCalendarModel::MonthForward() {
  if (!m_bActive) return;
  const SCalendarDate before{m_iYear, m_iMonth, m_iDay};
  m_iMonth = m_iMonth == 12 ? 1 : m_iMonth + 1;
  AfterCommand(before);
}

void CCalendarModel::YearBack() {
  if (!m_bActive) return;
  const SCalendarDate before{m_iYear, m_iMonth, m_iDay};
  m_iYear = m_iYear == kFirstYear ? kLastYear : m_iYear - 1;
  AfterCommand(before);
}

void CCalendarModel::YearForward() {
  if (!m_bActive) return;
  const SCalendarDate before{m_iYear, m_iMonth, m_iDay};
  m_iYear = m_iYear == kLastYear ? kFirstYear : m_iYear + 1;
  AfterCommand(before);
}

void CCalendarModel::Toggle() {
  if (!m_bActive) return;
  const SCalendarDate before{m_iYear, m_iMonth, m_iDay};
  m_bOpened = !m_bOpened;
  if (m_notify) m_notify(m_bOpened ? kCalendarOpened : kCalendarClosed);
  AfterCommand(before);
}

void CCalendarModel::SetEnable(bool bOpen) {
  if (!m_bActive) return;
  m_bOpened = !bOpen;
  Toggle();
}

void CCalendarModel::SelectDay(int32_t iDay) {
  m_iDay = iDay;
  UpdateMonth();
  if (m_notify) m_notify(kCalendarDayPicked);
}

CCalendarModel::SRect CCalendarModel::CellRect(int32_t iCell) {
  const int32_t r = iCell / 7;
  const int32_t c = iCell % 7;
  const int32_t iTop = r == 0 ? 66 : 65 + 20 * r;
  return {9 + 26 * c, iTop, 36 + 26 * c, 86 + 20 * r};
}

CCalendarModel::SRect CCalendarModel::CellHitRect(int32_t iCell) {
  SRect rect = CellRect(iCell);
  return {rect.iLeft - 1, rect.iTop - 1, rect.iRight - 1, rect.iBottom - 1};
}

CCalendarModel::SRect CCalendarModel::TodayZone(int32_t, int32_t iClientHeight) {
  return {5, iClientHeight - 18, 20, iClientHeight};
}

CCalendarModel::SRect CCalendarModel::EasterZone(int32_t iClientWidth, int32_t iClientHeight) {
  return {iClientWidth - 45, iClientHeight - 18, iClientWidth - 5, iClientHeight};
}

void CCalendarModel::Click(int32_t x, int32_t y, int32_t iClientWidth, int32_t iClientHeight) {
  if (!m_bActive || !m_bOpened) return;
  const SCalendarDate before{m_iYear, m_iMonth, m_iDay};
  bool bHit = false;
  // Cells overlap by a pixel at their shared edges: the first cell in order takes the click.
  for (int32_t k = 0; k < 42 && !bHit; ++k) {
    const SCell& cell = m_aCells[k];
    if (cell.iState != eOutside && CellHitRect(k).Contains(x, y)) {
      SelectDay(cell.iDay);
      bHit = true;
    }
  }
  if (!bHit && TodayZone(iClientWidth, iClientHeight).Contains(x, y)) {
    const SCalendarDate today = Today();
    m_iYear = today.iYear;
    m_iMonth = today.iMonth;
    SelectDay(today.iDay);
  } else if (!bHit && EasterZone(iClientWidth, iClientHeight).Contains(x, y)) {
    m_iMonth = m_easter.iMonth;
    SelectDay(m_easter.iDay);
  }
  const int32_t iType = ChangeType(before);
  if (before.iMonth != m_iMonth || before.iYear != m_iYear) ClearMarks();
  if (m_pReceiver != nullptr) {
    const SCalendarDate date = GetDate();
    m_pReceiver->OnCalendarClick(m_pCalendarHandle, date.iYear, date.iMonth, date.iDay);
    if (iType >= 0) {
      m_pReceiver->OnCalendarEvent(m_pCalendarHandle, iType, date.iYear, date.iMonth, date.iDay);
    }
  }
}

}  // namespace NvrCommon
