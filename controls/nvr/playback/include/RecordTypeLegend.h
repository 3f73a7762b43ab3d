#pragma once

// The record-type legend of the time bar and of the download dialog: items all, normal, manual,
// alarm, motion. A click on a checked item unchecks it and "all" ("all" itself stays checked);
// a click on an unchecked item checks it, "all" checking the four others, and the fourth of the
// four checking "all". The mask has bit i - 1 for each checked item i = 1..4.

#include <cstdint>

namespace NvrPlayback {

// True when any flag changed.
bool ToggleLegendItem(bool (&abChecked)[5], int32_t iItem);
uint32_t LegendTypeMask(const bool (&abChecked)[5]);
// Sets items 1..4 from the bits of a mask, "all" when all four are set.
void SetLegendFromMask(bool (&abChecked)[5], uint32_t dwMask);

}  // namespace NvrPlayback
