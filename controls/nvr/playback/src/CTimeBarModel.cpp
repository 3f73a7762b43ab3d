/*
 * Keeps the state of a one-day time bar and turns it into scale ticks and coloured stripes to
 * draw. Times are seconds of the day, converted to and from pixels by the view begin and the span
 * of the zoom level. The page and zoom buttons move the page begin and copy it to the view begin,
 * while the wheel places the view by the mouse. Seeks, clock updates and new searches go out
 * through the owner, whose sections and play position are read back for the stripes.
 */
#include "CTimeBarModel.h"

#include "RecordTypeLegend.h"

#include <time.h>

#include <cstdio>
#include <map>

namespace NvrPlayback {

namespace {

struct SLevel {
  int64_t llSpan;
  int64_t llLabelInterval;
  int64_t llTickInterval;
};
// Each span is twice the one before, which SetZoomKeepPage relies on. Each label interval is a
// multiple of its tick interval, so labelled times fall on ticks too.
constexpr SLevel kLevelTable[CTimeBarModel::kLevels] = {
    {2700, 180, 30}, {5400, 360, 60}, {10800, 900, 180},
    {21600, 1800, 300}, {43200, 3600, 900}, {86400, 7200, 1800}};

uint16_t ToField(int64_t llValue) { return static_cast<uint16_t>(llValue); }

}  // namespace

SDateTimeRecord LocalNow() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  SDateTimeRecord record;
  record.wYear = ToField(local.tm_year + 1900);
  record.wMonth = ToField(local.tm_mon + 1);
  record.wDayOfWeek = ToField(local.tm_wday);
  record.wDay = ToField(local.tm_mday);
  record.wHour = ToField(local.tm_hour);
  record.wMinute = ToField(local.tm_min);
  record.wSecond = ToField(local.tm_sec);
  return record;
}

CTimeBarModel::CTimeBarModel(ITimeBarOwner& owner, int32_t iBarLeft, int32_t iBarTop)
    : m_owner(owner), m_iBarLeft(iBarLeft), m_iBarTop(iBarTop) {
  // The clock is read once and copied, so begin and end are equal even if a second passes
  // meanwhile.
  m_rangeBegin = LocalNow();
  m_rangeEnd = m_rangeBegin;
}

// The level indexes the table unchecked and must lie within 0 to kLevels - 1; ZoomIn, ZoomOut and
// Wheel stop at both ends.
int64_t CTimeBarModel::SpanOf(int32_t iLevel) { return kLevelTable[iLevel].llSpan; }
int64_t CTimeBarModel::LabelIntervalOf(int32_t iLevel) { return kLevelTable[iLevel].llLabelInterval; }
int64_t CTimeBarModel::TickIntervalOf(int32_t iLevel) { return kLevelTable[iLevel].llTickInterval; }

bool CTimeBarModel::IsOnBar(int32_t x, int32_t y) const {
  return x >= m_iBarLeft && x < BarRight() + 1 && y >= m_iBarTop && y < m_iBarTop + kBarHeight;
}

int64_t CTimeBarModel::PixelToTime(int32_t x) const {
  // The left edge gives the view begin and BarRight() the view begin plus the whole span;
  // fractions of a second are cut off.
  const double dOffset = static_cast<double>(Span()) * (x - m_iBarLeft) / (BarRight() - m_iBarLeft);
  return m_llViewBegin + static_cast<int64_t>(dOffset);
}

// A time outside the view lands 5 pixels beyond the nearer edge, so callers can tell it from one
// on the bar and drop or clamp it.
int32_t CTimeBarModel::TimeToPixel(int64_t llTime) const {
  if (llTime < m_llViewBegin) return m_iBarLeft - 5;
  if (llTime > m_llViewBegin + Span()) return BarRight() + 5;
  return m_iBarLeft + static_cast<int32_t>(static_cast<int64_t>(kBarWidth) *
                                           (llTime - m_llViewBegin) / Span());
}

// Keeps the page number over a step of one level, because the span doubles or halves with the page
// begin. Page begin 32400 at span 10800 becomes 64800 at span 21600, the fourth page both times.
// From 54000 it would become 108000, past the day, so it is pulled back to 64800. Other level
// changes leave the page begin alone, and the view begin is left to the caller.
void CTimeBarModel::SetZoomKeepPage(int32_t iLevel) {
  const int32_t iOld = m_iLevel;
  m_iLevel = iLevel;
  if (iLevel == iOld + 1) {
    m_llPageBegin *= 2;
    if (m_llPageBegin + Span() > kDaySeconds) m_llPageBegin = kDaySeconds - Span();
  } else if (iLevel == iOld - 1) {
    m_llPageBegin /= 2;
  }
}

void CTimeBarModel::ZoomIn() {
  m_nZoomChoice = 313;
  SetZoomKeepPage(m_iLevel > 0 ? m_iLevel - 1 : 0);
  m_llViewBegin = m_llPageBegin;
}

void CTimeBarModel::ZoomOut() {
  m_nZoomChoice = 315;
  SetZoomKeepPage(m_iLevel < kLevels - 1 ? m_iLevel + 1 : kLevels - 1);
  m_llViewBegin = m_llPageBegin;
}

void CTimeBarModel::ZoomDay() {
  m_nZoomChoice = 314;
  SetZoomKeepPage(kLevels - 1);
  m_llPageBegin = 0;
  m_llViewBegin = 0;
}

void CTimeBarModel::FirstPage() { m_llPageBegin = m_llViewBegin = 0; }

void CTimeBarModel::LastPage() { m_llPageBegin = m_llViewBegin = kDaySeconds - Span(); }

void CTimeBarModel::PreviousPage() {
  // Pages move by whole spans: with less than one span before the page begin, nothing changes.
  if (m_llPageBegin - Span() < 0) return;
  m_llPageBegin = m_llViewBegin = m_llPageBegin - Span();
}

void CTimeBarModel::NextPage() {
  // The next page must fit completely, so its end, two spans after the current page begin, may not
  // pass midnight.
  if (m_llPageBegin + 2 * Span() > kDaySeconds) return;
  m_llPageBegin = m_llViewBegin = m_llPageBegin + Span();
}

void CTimeBarModel::Wheel(int32_t iDelta, int32_t x) {
  int32_t iLevel = m_iLevel;
  if (iDelta > 0 && iLevel > 0) --iLevel;
  else if (iDelta <= 0 && iLevel < kLevels - 1) ++iLevel;
  else return;
  // Must be read before the level changes, since it depends on the old span. The new view begin
  // then puts this time under the mouse again: at mid-bar of the full day it is 43200, the next
  // span is 43200, and the view begins at 43200 - 21600 = 21600.
  const int64_t llUnderMouse = PixelToTime(x);
  SetZoomKeepPage(iLevel);
  const double dOffset = static_cast<double>(Span()) * (x - m_iBarLeft) / (BarRight() - m_iBarLeft);
  int64_t llBegin = static_cast<int64_t>(static_cast<double>(llUnderMouse) - dOffset);
  // Near the ends of the day the view is held inside it, and the time under the mouse shifts.
  if (llBegin < 0) llBegin = 0;
  if (llBegin + Span() > kDaySeconds) llBegin = kDaySeconds - Span();
  m_llViewBegin = llBegin;
}

std::vector<CTimeBarModel::STick> CTimeBarModel::ScaleTicks() const {
  const int64_t llLabel = LabelIntervalOf(m_iLevel);
  const int64_t llEnd = m_llViewBegin + Span();
  // The labelled pass and the small pass meet on the labelled times: each time once.
  std::map<int64_t, STick> ticks;
  for (const int64_t llInterval : {llLabel, TickIntervalOf(m_iLevel)}) {
    int64_t llFirst = 0;
    if (m_llViewBegin != 0) {
      // Rounding down can give a time before the view: begin 1000 with interval 180 starts at 900.
      // TimeToPixel puts it left of the bar and the loop skips it.
      llFirst = m_llViewBegin / llInterval;
      if (llFirst < 1) llFirst = 1;
    }
    for (int64_t i = llFirst; i <= llEnd / llInterval; ++i) {
      const int64_t t = i * llInterval;
      const int32_t x = TimeToPixel(t);
      if (x < m_iBarLeft || x > BarRight() || ticks.count(t) != 0) continue;
      STick tick;
      tick.llTime = t;
      tick.x = x;
      tick.bLabelled = t % llLabel == 0;
      if (tick.bLabelled) {
        char acText[16];
        // The remainder by the day makes the closing midnight, 86400, read 00:00 instead of 24:00.
        std::snprintf(acText, sizeof(acText), "%02d:%02d", static_cast<int>((t % kDaySeconds) / 3600),
                      static_cast<int>((t % 3600) / 60));
        tick.strLabel = acText;
        // Labels sit 9 pixels left of their tick, but only 2 at the view begin and 22 at its end,
        // which shifts the outer texts inwards.
        const int32_t d = t == m_llViewBegin ? 2 : (t == llEnd ? 22 : 9);
        tick.iLabelX = x - d;
      }
      ticks.emplace(t, tick);
    }
  }
  std::vector<STick> result;
  for (auto& [llTime, tick] : ticks) result.push_back(std::move(tick));
  return result;
}

uint32_t CTimeBarModel::TypeColor(int32_t iRecordType) {
  switch (iRecordType) {
    case 1: case 15: return kBlue;
    case 2: return kYellow;
    case 4: return kRed;
    case 8: return kGreen;
    default: return kBlack;
  }
}

// Types without a colour of their own come here as black and are not shown, whatever the legend
// says.
bool CTimeBarModel::IsTypeShown(uint32_t dwColor) const {
  switch (dwColor) {
    case kBlue: return m_abLegend[eLegendNormal];
    case kYellow: return m_abLegend[eManual];
    case kRed: return m_abLegend[eLegendAlarm];
    case kGreen: return m_abLegend[eMotion];
    default: return false;
  }
}

// Stripe positions are relative to the bar's left edge. A section too short to cover a pixel still
// gets a width of 1. Null sections simply add no stripes.
std::vector<CTimeBarModel::SStripe> CTimeBarModel::BarStripes() {
  std::vector<SStripe> stripes;
  if (const auto* pSections = m_owner.Sections()) {
    for (const NCL::RecordSection& section : *pSections) {
      const uint32_t dwColor = TypeColor(section.nRecordType);
      int32_t x1 = TimeToPixel(section.llStart);
      int32_t x2 = TimeToPixel(section.llEnd);
      if (x1 < m_iBarLeft) x1 = m_iBarLeft;
      if (x2 > BarRight()) x2 = BarRight();
      x1 -= m_iBarLeft;
      x2 -= m_iBarLeft;
      if (!IsTypeShown(dwColor)) continue;
      // A section wholly before or after the view is clamped onto one end and crosses itself:
      // nothing is drawn for it.
      if (x2 > x1) stripes.push_back({x1, x2 - x1, dwColor});
      else if (x2 == x1) stripes.push_back({x1, 1, dwColor});
    }
  }
  if (m_bMouseOnBar) stripes.push_back({m_iMouseX - m_iBarLeft, 1, 0xFFFFFF});
  int64_t llPosition = m_llCursorTime;
  if (m_owner.IsPlaying()) {
    llPosition = m_owner.GetPlayPosition();
    // Remembering the play position leaves the mark at the last one drawn when playback ends.
    m_llCursorTime = llPosition;
  }
  if (llPosition >= m_llViewBegin && llPosition <= m_llViewBegin + Span()) {
    stripes.push_back({TimeToPixel(llPosition) - m_iBarLeft, 2, kPlayColor});
  }
  if (m_bRangeStartSet) stripes.push_back({TimeToPixel(m_llRangeStart) - m_iBarLeft, 1, kRangeColor});
  if (m_bRangeEndSet) stripes.push_back({TimeToPixel(m_llRangeEnd) - m_iBarLeft, 1, kRangeColor});
  return stripes;
}

void CTimeBarModel::LegendClick(int32_t iItem) { ToggleLegendItem(m_abLegend, iItem); }

uint32_t CTimeBarModel::GetRecordTypeMask() const { return LegendTypeMask(m_abLegend); }

int32_t CTimeBarModel::ChosenSourceButton() const {
  switch (m_iSource) {
    case eAlarm: return 566;
    case eRedundant: return 571;
    default: return 572;
  }
}

void CTimeBarModel::SetRecordSource(int32_t iSource) {
  if (iSource != eNormal && iSource != eAlarm && iSource != eRedundant) return;
  m_iSource = iSource;
  // The source is stored first, so that an owner asking for it during these calls gets the new
  // one.
  m_owner.Requery();
  m_owner.RefreshMonthMarks();
}

void CTimeBarModel::MouseMove(int32_t x, int32_t y) {
  m_bMouseOnBar = IsOnBar(x, y);
  m_iMouseX = x;
  if (m_bMouseOnBar) m_owner.ShowClock(PixelToTime(x));
}

void CTimeBarModel::DoubleClick(int32_t x, int32_t y) {
  if (!IsOnBar(x, y)) return;
  // Stored as well as sent, so the mark moves even when nothing is playing.
  m_llCursorTime = PixelToTime(x);
  m_owner.Seek(m_llCursorTime);
}

void CTimeBarModel::RightClick(int32_t x, int32_t y) {
  if (!IsOnBar(x, y)) return;
  // Clicks go round in three steps: the first sets the start, the second the end, the third
  // removes both marks. A second click on the same second is ignored, so a marked range is not
  // empty. The third click clears only the flags, and the times stay.
  if (!m_bRangeStartSet && !m_bRangeEndSet) {
    m_llRangeStart = m_llRangeEnd = PixelToTime(x);
    m_bRangeStartSet = true;
  } else if (m_bRangeStartSet && !m_bRangeEndSet) {
    const int64_t t = PixelToTime(x);
    if (t != m_llRangeStart) {
      m_llRangeEnd = t;
      m_bRangeEndSet = true;
    }
  } else {
    m_bRangeStartSet = m_bRangeEndSet = false;
  }
  // The second click may lie left of the first; after the swap the start is the earlier time.
  if (m_llRangeEnd < m_llRangeStart) std::swap(m_llRangeStart, m_llRangeEnd);
  const SDateTimeRecord day = m_owner.SearchDay();
  m_rangeBegin = day;
  m_rangeEnd = day;
  // Splits seconds of the day into clock fields: 5025 gives 1 hour, 23 minutes and 45 seconds.
  m_rangeBegin.wHour = ToField(m_llRangeStart / 3600);
  m_rangeBegin.wMinute = ToField(m_llRangeStart % 3600 / 60);
  m_rangeBegin.wSecond = ToField(m_llRangeStart % 60);
  m_rangeEnd.wHour = ToField(m_llRangeEnd / 3600);
  m_rangeEnd.wMinute = ToField(m_llRangeEnd % 3600 / 60);
  m_rangeEnd.wSecond = ToField(m_llRangeEnd % 60);
}

void CTimeBarModel::GetTimeRange(SDateTimeRecord& begin, SDateTimeRecord& end) const {
  begin = m_rangeBegin;
  end = m_rangeEnd;
}

void CTimeBarModel::SetDownloadRange(const std::string& strFolder, const SDateTimeRecord& begin,
                                     const SDateTimeRecord& end) {
  m_strFolder = strFolder;
  m_rangeBegin = begin;
  m_rangeEnd = end;
  // Only the time of day counts here, not the date. The set flags stay as they are, so this call
  // alone shows no range marks.
  m_llRangeStart = begin.wHour * 3600 + begin.wMinute * 60 + begin.wSecond;
  m_llRangeEnd = end.wHour * 3600 + end.wMinute * 60 + end.wSecond;
}

}  // namespace NvrPlayback
