/*
 * Converts between seconds of the day and clock fields, and limits and checks the picture settings
 * of timed chroma sections. StopTimeOf rounds where StartTimeOf does not, so that a section can
 * end on a full minute.
 */
#include "DisplayParams.h"

#include <algorithm>
#include <iterator>

namespace NvrConfig {

tagClock ClockOf(int32_t nSeconds) {
  tagClock stClock;
  // Negative input becomes midnight, while the hour has no upper limit: 86400 gives 24:00:00.
  if (nSeconds < 0) nSeconds = 0;
  stClock.nHour = nSeconds / 3600;
  stClock.nMinute = (nSeconds % 3600) / 60;
  stClock.nSecond = nSeconds % 60;
  return stClock;
}

int32_t StartTimeOf(const tagClock& stClock) {
  return stClock.nHour * 3600 + stClock.nMinute * 60 + stClock.nSecond;
}

// Snaps the caller's seconds to 0 or 59 and counts 59 as the full minute. 23:59:30 becomes
// 23:59:59 and returns 86400; 10:00:29 becomes 10:00:00 and returns 36000.
int32_t StopTimeOf(tagClock& stClock) {
  stClock.nSecond = stClock.nSecond >= 30 ? 59 : 0;
  return stClock.nHour * 3600 + stClock.nMinute * 60 + stClock.nSecond + (stClock.nSecond == 59 ? 1 : 0);
}

int32_t ChromaMaximum(eChromaValue eValue) {
  return eValue == eChromaValue::eBrightness || eValue == eChromaValue::eHue ? 255 : 127;
}

int32_t& ChromaField(ChromaSecStruct& stSection, eChromaValue eValue) {
  switch (eValue) {
    case eChromaValue::eBrightness: return stSection.Brightness;
    case eChromaValue::eHue: return stSection.Hue;
    case eChromaValue::eSaturation: return stSection.Saturation;
    case eChromaValue::eContrast: break;
  }
  return stSection.Contrast;
}

void SetChromaValue(ChromaSecStruct& stSection, eChromaValue eValue, int32_t nValue) {
  ChromaField(stSection, eValue) = std::clamp(nValue, 0, ChromaMaximum(eValue));
}

const char* CheckChromaSections(const ChromaStruct& stChroma) {
  constexpr std::size_t kSections = sizeof(ChromaStruct::ChromaSec) / sizeof(ChromaSecStruct);
  const ChromaSecStruct* apAccepted[kSections] = {};
  std::size_t accepted = 0;
  // Section 0 takes no part in the check, and a section with both times 0 counts as unused.
  for (std::size_t s = 1; s < kSections; ++s) {
    const ChromaSecStruct& stSection = stChroma.ChromaSec[s];
    if (stSection.StartTime == 0 && stSection.StopTime == 0) continue;
    if (stSection.StartTime > stSection.StopTime) return "IDS_INVALIDTIMERANGE";
    // Sections may touch: 0 to 3600 and 3600 to 7200 do not overlap.
    for (std::size_t k = 0; k < accepted; ++k)
      if (apAccepted[k]->StartTime < stSection.StopTime && apAccepted[k]->StopTime > stSection.StartTime)
        return "IDS_INVALIDTIMERANGE_01";
    apAccepted[accepted++] = &stSection;
  }
  return nullptr;
}

}  // namespace NvrConfig
