#pragma once

// The lens page's configuration calls and the rule by which one changed value reaches the camera.
// The module keeps one snapshot of each of the three ELC blocks, the block as last read from or
// successfully written to the camera (all zero before the first read). A change starts from
// copies of the snapshots, sets its field, marks the block present for channel 0 and clears the
// entries of channels 1 to 15, and writes only the block it belongs to, and only when that block
// differs from its snapshot; the north-set command and the step commands are always written. UI
// thread.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ElcBlocks.h"

namespace CameraLens {

// The configuration calls the page makes (the unit's results: 0 success).
struct tagElcConfigCalls {
  std::function<int32_t(uint32_t dwCommand, uint32_t dwAssist, void* pBlock, std::size_t size)> fnGet;
  std::function<int32_t(uint32_t dwCommand, uint32_t dwAssist, const void* pBlock, std::size_t size)> fnSet;
};
// The calls through the control's client interface unit with the current login handle.
tagElcConfigCalls UnitConfigCalls();

enum eElcBlockKind {
  eElcMain = 1,         // a word of channel 0's main entry
  eElcTemperature = 2,  // a word of a temperature device of channel 0
  eElcReplenish = 3,
  eElcImage = 4,
  eElcImageStep = 5,  // a step command of the image block, never compared
};

// What a posted control id sets.
struct tagElcField {
  int32_t nControlId;
  eElcBlockKind eKind;
  int32_t nWord;
  int32_t nDevice;  // temperature device (fan 0, heater 1); else 0
};
// The field of a control id as the lens page posts it; null for an id of no block.
const tagElcField* ElcFieldOfControl(int32_t nControlId);

struct tagElcSnapshots {
  ElcMainBlock stMain{};
  ElcReplenishBlock stReplenish{};
  ElcImageBlock stImage{};
};
// The module's snapshots; they outlive the page.
tagElcSnapshots& ElcSnapshots();
void ForgetElcSnapshots();  // tests

struct tagElcWriteResult {
  bool bSent = false;   // a block went out
  int32_t nResult = 0;  // the unit's answer when sent
};

// Writes one changed value by the rule above. A failed write leaves the snapshot as it was, so the
// same value is sent again when chosen again, and its result comes back for the page to report.
tagElcWriteResult WriteElcValue(int32_t nControlId, int32_t nValue, const tagElcConfigCalls& calls);

// Reads the three blocks; each block read successfully replaces its snapshot and lands in the
// caller's copy. The mask of the blocks read: 1 main, 2 replenish, 4 image.
int32_t ReadElcBlocks(const tagElcConfigCalls& calls, ElcMainBlock& stMain, ElcReplenishBlock& stReplenish,
                      ElcImageBlock& stImage);

}  // namespace CameraLens
