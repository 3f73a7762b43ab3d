#pragma once

// The picture display parameters dialog without Qt: the time sections of one channel's colour
// record, the end-time rounding of the section end and the check at OK.

#include <cstdint>

#include "ClientConfigTypes.h"

namespace NvrConfig {

// The sections the dialog offers: entry 0 (fixed times) and entries 1 to 3.
constexpr int32_t kShownChromaSections = 4;
// The four values of a section, as the sliders name them.
enum class eChromaValue { eBrightness, eHue, eSaturation, eContrast };

struct tagClock {
  int32_t nHour = 0, nMinute = 0, nSecond = 0;
};

tagClock ClockOf(int32_t nSeconds);
// A section start: the seconds of the day.
int32_t StartTimeOf(const tagClock& stClock);
// A section end: the seconds rounded to 0 or 59 (stClock.nSecond is set to what the picker then
// shows); hh:mm:59 is stored as the start of the next minute, so 23:59:59 stores 86,400.
int32_t StopTimeOf(tagClock& stClock);
// The slider's range: 0..255 for brightness and hue, 0..127 for saturation and contrast.
int32_t ChromaMaximum(eChromaValue eValue);
int32_t& ChromaField(ChromaSecStruct& stSection, eChromaValue eValue);
// The value into the section, brought into the slider's range.
void SetChromaValue(ChromaSecStruct& stSection, eChromaValue eValue, int32_t nValue);

// The check at OK over entries 1 to 23 (entry 0 is never checked, unused entries with both times
// 0 are skipped): null, or "IDS_INVALIDTIMERANGE" for a start after its end, or
// "IDS_INVALIDTIMERANGE_01" for an entry that overlaps an entry accepted before it.
const char* CheckChromaSections(const ChromaStruct& stChroma);

}  // namespace NvrConfig
