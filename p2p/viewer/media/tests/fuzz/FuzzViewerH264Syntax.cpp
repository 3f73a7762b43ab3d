// libFuzzer target: the input is one access unit as a camera sends it. Every NAL unit is walked,
// the parameter set is searched and parsed, and the picture size computed, as the player does
// when it (re)opens its decoder.

#include <cstddef>
#include <cstdint>

#include "H264Syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  LumiraView::NalUnitReader reader(pData, size);
  LumiraView::NalUnit unit;
  int length = 0;
  while ((length = reader.next(unit)) != 0) {
    if (length > 1 && unit.nalUnitType == LumiraView::kNalSps) {
      LumiraView::SequenceParameterSet sps;
      LumiraView::parseSps(unit.pData + 1, static_cast<std::size_t>(length - 1), sps);
    }
  }
  LumiraView::SequenceParameterSet sps;
  if (LumiraView::readSps(pData, size, sps)) {
    volatile int64_t area = int64_t{sps.pictureWidth()} * sps.pictureHeight();
    (void)area;
  }
  return 0;
}
