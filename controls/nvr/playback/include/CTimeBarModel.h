#pragma once

// The remote playback dialog's time bar without its window: one searched day of a channel's
// record sections on a 720-pixel bar under a time scale, six zoom levels from 45 minutes to the
// whole day, paging, the legend's record-type filter, the record source of the next search,
// the play position, the cursor time of a double click and a download range of two right clicks.
// All times are seconds of the searched day (0 to 86400). The window (CPlaybackResultPanel)
// draws what this model lists and forwards its input. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "NclRecords.h"

namespace NvrPlayback {

// The date-time record of the range marks: year, month, day of week, day, hour, minute, second,
// milliseconds.
struct SDateTimeRecord {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SDateTimeRecord) == 16);

SDateTimeRecord LocalNow();

// What the time bar asks of the remote playback dialog.
class ITimeBarOwner {
 public:
  virtual ~ITimeBarOwner() = default;
  virtual bool IsPlaying() const = 0;
  virtual int64_t GetPlayPosition() const = 0;  // -1: none
  virtual void Seek(int64_t llSecondsOfDay) = 0;
  virtual void ShowClock(int64_t llSecondsOfDay) = 0;
  virtual void Requery() = 0;
  virtual void RefreshMonthMarks() = 0;
  // The sections of the current search; null before the first search or after a failed one.
  virtual const std::vector<NCL::RecordSection>* Sections() const = 0;
  virtual SDateTimeRecord SearchDay() const = 0;
};

class CTimeBarModel {
 public:
  static constexpr int64_t kDaySeconds = 86400;
  static constexpr int32_t kBarWidth = 720;
  static constexpr int32_t kBarHeight = 30;
  static constexpr int32_t kLevels = 6;
  // Colours as 0x00RRGGBB.
  static constexpr uint32_t kBlue = 0x0000FF, kYellow = 0xFFFF00, kRed = 0xFF0000,
                            kGreen = 0x00FF00, kBlack = 0x000000, kGrey = 0xC0C0C0,
                            kPlayColor = 0x804040, kRangeColor = 0x400040;
  enum eSource : int32_t { eNormal = 1, eRedundant = 3, eAlarm = 4 };
  enum eLegend : int32_t { eAll = 0, eLegendNormal = 1, eManual = 2, eLegendAlarm = 3, eMotion = 4 };

  struct STick {
    int64_t llTime = 0;
    int32_t x = 0;
    bool bLabelled = false;
    std::string strLabel;   // "hh:mm" on labelled ticks
    int32_t iLabelX = 0;    // where the label's text begins
  };
  // A vertical stripe of the bar in bar coordinates (x from 0, y 1 to 29): a fill of width 1 or
  // more, or the two-pixel play position.
  struct SStripe {
    int32_t x = 0;
    int32_t iWidth = 1;
    uint32_t dwColor = 0;
  };

  // The bar's left end and top in the panel's client pixels.
  CTimeBarModel(ITimeBarOwner& owner, int32_t iBarLeft, int32_t iBarTop);

  int32_t BarLeft() const { return m_iBarLeft; }
  int32_t BarRight() const { return m_iBarLeft + kBarWidth; }
  int32_t BarTop() const { return m_iBarTop; }
  // Inside the bar widened by one pixel to the right.
  bool IsOnBar(int32_t x, int32_t y) const;

  int64_t PixelToTime(int32_t x) const;
  int32_t TimeToPixel(int64_t llTime) const;

  int32_t Level() const { return m_iLevel; }
  int64_t Span() const { return SpanOf(m_iLevel); }
  int64_t ViewBegin() const { return m_llViewBegin; }
  int64_t PageBegin() const { return m_llPageBegin; }
  static int64_t SpanOf(int32_t iLevel);
  static int64_t LabelIntervalOf(int32_t iLevel);
  static int64_t TickIntervalOf(int32_t iLevel);

  // The buttons: 313 "+", 315 "-", 314 whole day, 307 "|<", 308 "<", 309 ">", 310 ">|".
  void ZoomIn();
  void ZoomOut();
  void ZoomDay();
  void FirstPage();
  void PreviousPage();
  void NextPage();
  void LastPage();
  // The chosen button of the zoom group, whose pushed look stays: 314 (whole day) at start,
  // then the zoom button pressed last (the wheel leaves it). Of the record-source group: 572
  // normal, 566 alarm, 571 redundant, following the record source.
  int32_t ChosenZoomButton() const { return m_nZoomChoice; }
  int32_t ChosenSourceButton() const;
  // The wheel at a client x: one level in (delta > 0) or out, the time under the mouse kept.
  void Wheel(int32_t iDelta, int32_t x);

  std::vector<STick> ScaleTicks() const;
  static uint32_t TypeColor(int32_t iRecordType);
  bool IsTypeShown(uint32_t dwColor) const;
  // Sections, then the mouse line, the play position and the range marks, in drawing order.
  std::vector<SStripe> BarStripes();

  void LegendClick(int32_t iItem);
  bool IsLegendChecked(int32_t iItem) const { return m_abLegend[iItem]; }
  uint32_t GetRecordTypeMask() const;

  void SetRecordSource(int32_t iSource);
  int32_t GetRecordSource() const { return m_iSource; }

  // Mouse input in client coordinates; a mouse outside the panel is x -1.
  void MouseMove(int32_t x, int32_t y);
  void MouseLeave() { m_bMouseOnBar = false; }
  void DoubleClick(int32_t x, int32_t y);
  void RightClick(int32_t x, int32_t y);

  int64_t GetCursorTime() const { return m_llCursorTime; }
  void GetTimeRange(SDateTimeRecord& begin, SDateTimeRecord& end) const;
  bool IsRangeStartSet() const { return m_bRangeStartSet; }
  bool IsRangeEndSet() const { return m_bRangeEndSet; }
  int64_t RangeStart() const { return m_llRangeStart; }
  int64_t RangeEnd() const { return m_llRangeEnd; }
  void SetDownloadRange(const std::string& strFolder, const SDateTimeRecord& begin,
                        const SDateTimeRecord& end);
  const std::string& GetDownloadFolder() const { return m_strFolder; }

 private:
  void SetZoomKeepPage(int32_t iLevel);

  ITimeBarOwner& m_owner;
  int32_t m_iBarLeft;
  int32_t m_iBarTop;
  int32_t m_iLevel = 5;
  int64_t m_llViewBegin = 0;
  int64_t m_llPageBegin = 0;
  int32_t m_iSource = eNormal;
  int32_t m_nZoomChoice = 314;
  int64_t m_llCursorTime = -1;
  bool m_bMouseOnBar = false;
  int32_t m_iMouseX = 0;
  SDateTimeRecord m_rangeBegin;
  SDateTimeRecord m_rangeEnd;
  int64_t m_llRangeStart = 0;
  int64_t m_llRangeEnd = 0;
  bool m_bRangeStartSet = false;
  bool m_bRangeEndSet = false;
  std::string m_strFolder;
  bool m_abLegend[5] = {true, true, true, true, true};
};

}  // namespace NvrPlayback
