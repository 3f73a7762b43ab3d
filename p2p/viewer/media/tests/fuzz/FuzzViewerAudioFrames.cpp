// libFuzzer target: the input is one audio frame as a camera sends it. The first byte picks the
// walk (ADTS scan, G.723.1 frames, AMR-NB frames, AAC decode); the rest is the frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AudioCodec.h"
#include "LumiraCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t* pFrame = pData + 1;
  const std::size_t length = size - 1;
  static std::vector<uint8_t> s_vecOut(1 << 20);
  switch (pData[0] % 4) {
    case 0: {
      std::size_t offset = 0, frameLength = 0;
      while (LumiraView::getADTSFrame(pFrame, length, offset, frameLength)) offset += frameLength;
      break;
    }
    default: {
      static const int32_t kCodecs[] = {LumiraView::kCodecG7231, LumiraView::kCodecAmr, LumiraView::kCodecAac};
      auto pCodec = LumiraView::AudioCodecFactory(kCodecs[pData[0] % 4 - 1]);
      std::size_t room = s_vecOut.size();
      pCodec->decode(pFrame, length, s_vecOut.data(), room);
      break;
    }
  }
  return 0;
}
