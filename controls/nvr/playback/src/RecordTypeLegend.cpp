/*
 * Keeps five check boxes consistent, where item 0 stands for all of items 1 to 4, and converts
 * them to and from a bit mask.
 */
#include "RecordTypeLegend.h"

namespace NvrPlayback {

bool ToggleLegendItem(bool (&abChecked)[5], int32_t iItem) {
  if (iItem < 0 || iItem > 4) return false;
  if (abChecked[iItem]) {
    // A checked item 0 cannot be cleared directly; clearing one of the others clears it.
    if (iItem == 0) return false;
    abChecked[iItem] = false;
    abChecked[0] = false;
    return true;
  }
  abChecked[iItem] = true;
  if (iItem == 0) {
    for (int32_t i = 1; i <= 4; ++i) abChecked[i] = true;
  } else if (abChecked[1] && abChecked[2] && abChecked[3] && abChecked[4]) {
    abChecked[0] = true;
  }
  return true;
}

uint32_t LegendTypeMask(const bool (&abChecked)[5]) {
  uint32_t dwMask = 0;
  // Item i owns bit i - 1, so items 1 and 3 give 5.
  for (int32_t i = 1; i <= 4; ++i) {
    if (abChecked[i]) dwMask |= 1u << (i - 1);
  }
  return dwMask;
}

void SetLegendFromMask(bool (&abChecked)[5], uint32_t dwMask) {
  for (int32_t i = 1; i <= 4; ++i) abChecked[i] = (dwMask >> (i - 1)) & 1u;
  abChecked[0] = (dwMask & 15u) == 15u;
}

}  // namespace NvrPlayback
