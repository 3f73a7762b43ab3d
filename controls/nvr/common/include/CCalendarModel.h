#pragma once

// The control's month calendar without its window: the shown month's 42 cells, the selected
// date, day marks, Easter of the shown year, the navigation and the hit zones of a click in
// client coordinates. The window (NvrCommonWidgets' CMyCalendarWidget) draws this state and
// forwards its input here. Everything runs on the thread that owns the dialogs.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace NvrCommon {

// Weekday of a Gregorian date, 0 = Sunday.
int32_t CalendarWeekday(int32_t iDay, int32_t iMonth, int32_t iYear);
// Days of a month by the Gregorian leap rule (0 for a month outside 1..12).
int32_t CalendarDaysInMonth(int32_t iMonth, int32_t iYear);

struct SCalendarMonthDay {
  int32_t iMonth = 0;
  int32_t iDay = 0;
};
// Easter Sunday of a year as a Gregorian date: calendar system 1 the Western computus, any other
// value the Orthodox one (Julian full moons, the date moved onto the Gregorian calendar).
SCalendarMonthDay CalendarEaster(int32_t iYear, int32_t iCalendarSystem);

struct SCalendarDate {
  int32_t iYear = 0;
  int32_t iMonth = 0;
  int32_t iDay = 0;
  bool operator==(const SCalendarDate&) const = default;
};

// What the dialogs implement to follow the calendar. Type 0: the year changed, 1: the month
// changed, 2: the selected day changed.
class IFCalendarEvent {
 public:
  virtual ~IFCalendarEvent() = default;
  virtual int32_t OnCalendarEvent(void* pCalendar, int32_t iType, int32_t iYear, int32_t iMonth,
                                  int32_t iDay) = 0;
  virtual int32_t OnCalendarClick(void* pCalendar, int32_t iYear, int32_t iMonth,
                                  int32_t iDay) = 0;
};

// The notification codes sent to the owner.
constexpr int32_t kCalendarDayPicked = 0x101;
constexpr int32_t kCalendarOpened = 0x102;
constexpr int32_t kCalendarClosed = 0x103;

// The colour the dialogs mark days with that hold recordings (0x00BBGGRR).
constexpr uint32_t kCalendarMarkGreen = 0x0000FF00;

class CCalendarModel {
 public:
  enum eCellState : int32_t { eSelected = 0, eInMonth = 1, eOutside = 2 };
  struct SCell {
    int32_t iDay = 0;
    int32_t iState = eOutside;
    uint32_t dwMarkColor = 0;
    bool bMarked = false;
    bool bToday = false;
  };
  struct SRect {
    int32_t iLeft = 0, iTop = 0, iRight = 0, iBottom = 0;
    bool Contains(int32_t x, int32_t y) const {
      return x >= iLeft && x < iRight && y >= iTop && y < iBottom;
    }
  };
  using TodayFunction = std::function<SCalendarDate()>;
  using NotifyFunction = std::function<void(int32_t iCode)>;

  static constexpr int32_t kMaxInstances = 10;
  static constexpr int32_t kFirstYear = 1900;
  static constexpr int32_t kLastYear = 2099;
  static constexpr int32_t kClosedHeight = 20;
  static constexpr int32_t kOpenedHeight = 210;

  // Takes one of the process's ten calendar places; without a free place the calendar is inert
  // (IsActive false: it ignores input and its operations do nothing). The clock gives today's
  // local date (the system clock when empty).
  explicit CCalendarModel(TodayFunction today = {});
  ~CCalendarModel();
  CCalendarModel(const CCalendarModel&) = delete;
  CCalendarModel& operator=(const CCalendarModel&) = delete;

  bool IsActive() const { return m_bActive; }
  static int32_t InstanceCount();

  // The owner's notifications (0x101, 0x102, 0x103) and the receiver of date changes. The
  // receiver belongs to this calendar alone and is dropped with it, so a closed dialog is never
  // called; null clears it.
  void SetNotify(NotifyFunction notify) { m_notify = std::move(notify); }
  void SetEventSink(IFCalendarEvent* pReceiver, void* pCalendarHandle = nullptr);

  // The selected date as the searches need it: a selected day past the shown month's end (31
  // kept from January while February shows) is given as the month's last day.
  SCalendarDate GetDate() const;
  // The selected day as kept: it survives a month change (back to January shows 31 again).
  int32_t GetSelectedDayNumber() const { return m_iDay; }

  void SetEnable(bool bOpen);
  void SetCalendarSystem(int32_t iSystem);
  // 31 flags and colours for days 1..31 of the shown month: flag 1 marks the day.
  void SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors);

  void MonthBack();
  void MonthForward();
  void YearBack();
  void YearForward();
  void Toggle();
  // A left click at client coordinates of a window of that client size.
  void Click(int32_t x, int32_t y, int32_t iClientWidth, int32_t iClientHeight);

  bool IsOpened() const { return m_bOpened; }
  const std::array<SCell, 42>& Cells() const { return m_aCells; }
  SCalendarMonthDay Easter() const { return m_easter; }
  SCalendarDate Today() const;
  std::string DateLineText() const;

  // Drawing and hit rectangles (the hit rectangle is the drawn one moved a pixel left and up).
  static SRect CellRect(int32_t iCell);
  static SRect CellHitRect(int32_t iCell);
  static SRect TodayZone(int32_t iClientWidth, int32_t iClientHeight);
  static SRect EasterZone(int32_t iClientWidth, int32_t iClientHeight);

 private:
  void UpdateMonth();
  void ClearMarks();
  void SelectDay(int32_t iDay);
  // The change against the date before, telling the receiver (and clearing marks on a month or
  // year change). iType -1: no change.
  int32_t ChangeType(const SCalendarDate& before) const;
  void AfterCommand(const SCalendarDate& before);

  bool m_bActive = false;
  TodayFunction m_today;
  NotifyFunction m_notify;
  IFCalendarEvent* m_pReceiver = nullptr;
  void* m_pCalendarHandle = nullptr;
  int32_t m_iDay = 1, m_iMonth = 1, m_iYear = 2000;
  int32_t m_iCalendarSystem = 1;
  bool m_bOpened = false;
  SCalendarMonthDay m_easter;
  std::array<SCell, 42> m_aCells{};
};

}  // namespace NvrCommon
