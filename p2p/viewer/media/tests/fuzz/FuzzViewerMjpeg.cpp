// libFuzzer target: the input is one MJPEG frame, decoded from memory with libjpeg as the player
// does; every libjpeg error must come back as a frame without a picture.

#include <cstddef>
#include <cstdint>

#include "MjpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static LumiraView::MjpegDecoder decoder;
  decoder.decode(pData, size);
  return 0;
}
