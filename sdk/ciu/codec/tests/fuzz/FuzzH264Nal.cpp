// Feeds arbitrary bytes to a type-1 decoder as a whole Annex B stream: every NAL unit (parameter
// sets, SEI, slices and the rest) goes through the decoder's entry, so slices are decoded into
// pictures with the parameter sets the stream gave before them. Every result must be one the
// entry gives (0, 2, 5, 7 or 8), and whatever parameter sets it took, the geometry must stay
// inside what the instance was made for; a decoded picture is one of the instance's buffers and
// never the one it predicts from.
//
// One instance serves every input: before each, its fields are put back as creation left them.
// What the entry reads and answers depends only on those fields and the input (its buffers are
// laid out anew by every SPS), so each input runs as on a new instance, without the cost of one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "H264Decoder.h"
#include "H264StreamFeeder.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static H264Decoder* const pDecoder = H264DecoderCreate(704, 576);
  static const H264Decoder* const pCreated = [] {
    Check(pDecoder != nullptr);
    auto* pCopy = new H264Decoder;
    std::memcpy(static_cast<void*>(pCopy), pDecoder, sizeof(H264Decoder));
    return pCopy;
  }();
  std::memcpy(static_cast<void*>(pDecoder), pCreated, sizeof(H264Decoder));
  for (const H264Stream::tagNalUnit& unit : H264Stream::SplitAnnexB(pData, size)) {
    int32_t result = H264Stream::DecodeUnit(pDecoder, unit);
    Check(result == kH264DecodedNothing || result == kH264DecodedPicture ||
          result == kH264DecodedSei || result == kH264DecodedSps || result == kH264DecodedPps);
    if (result == kH264DecodedPicture) {
      Check(pDecoder->currentPicture == &pDecoder->workPicture ||
            pDecoder->currentPicture == &pDecoder->referencePictureRecords[0]);
      Check(pDecoder->currentPicture != pDecoder->referencePictures[0]);
    }
    Check(pDecoder->mbWidth >= 1 && pDecoder->mbWidth <= pDecoder->maxMbWidth);
    Check(pDecoder->mbHeight >= 1 && pDecoder->mbHeight <= pDecoder->maxMbHeight);
    Check(pDecoder->width == 16 * pDecoder->mbWidth && pDecoder->lumaStride == pDecoder->width + 32);
    Check(pDecoder->encoderText[kH264EncoderTextBytes - 1] == 0);
    Check(pDecoder->qp >= 0 && pDecoder->qp <= 51);
  }
  return 0;
}
