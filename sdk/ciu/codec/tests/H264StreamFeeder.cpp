/*
 * Feeds an H.264 Annex B byte stream to a decoder instance, one NAL unit at a time and in stream
 * order. DecodeStream goes through SplitAnnexB, which copies the units out, and DecodeUnit, and
 * returns the result of every unit. DecodeAnnexB finds the same boundaries but unescapes straight
 * into the instance's input buffer and returns only the number of pictures. On both paths the
 * header fields, the buffer and inputLength must be set before H264DecoderDecodeNal runs.
 */
#include "H264StreamFeeder.h"

#include <cstring>

#include "H264Decoder.h"

namespace H264Stream {

// Drops the 3 that follows two zeros: 00 00 03 01 becomes 00 00 01.
std::vector<uint8_t> RemoveEmulationPrevention(const uint8_t* pData, std::size_t size) {
  std::vector<uint8_t> rbsp;
  rbsp.reserve(size);
  int zeros = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (zeros >= 2 && pData[i] == 3) {
      // Counting starts again after a dropped byte, so in 00 00 03 00 00 03 both threes go.
      zeros = 0;
      continue;
    }
    zeros = pData[i] == 0 ? zeros + 1 : 0;
    rbsp.push_back(pData[i]);
  }
  return rbsp;
}

std::vector<tagNalUnit> SplitAnnexB(const uint8_t* pData, std::size_t size) {
  std::vector<tagNalUnit> units;
  auto addUnit = [&](std::size_t begin, std::size_t end) {
    // Removes zero padding, including the first zero of a four-byte start code, which the
    // three-byte search leaves on the previous unit.
    while (end > begin && pData[end - 1] == 0) {
      --end;
    }
    if (end <= begin) {
      return;
    }
    uint8_t header = pData[begin];
    units.push_back({(header >> 5) & 3, header & 0x1F,
                     RemoveEmulationPrevention(pData + begin + 1, end - begin - 1)});
  };
  // Bytes before the first start code are skipped, as no unit is open yet.
  std::size_t unitBegin = size;  // none yet
  for (std::size_t i = 0; i + 3 <= size;) {
    if (pData[i] == 0 && pData[i + 1] == 0 && pData[i + 2] == 1) {
      if (unitBegin < size) {
        addUnit(unitBegin, i);
      }
      i += 3;
      unitBegin = i;
    } else {
      ++i;
    }
  }
  if (unitBegin < size) {
    addUnit(unitBegin, size);
  }
  return units;
}

int32_t DecodeUnit(H264Decoder* pDecoder, const tagNalUnit& unit) {
  std::size_t length = unit.payload.size();
  // A longer payload is cut to the buffer's limit, not refused.
  if (length > static_cast<std::size_t>(kH264MaxPayloadBytes)) {
    length = kH264MaxPayloadBytes;
  }
  pDecoder->nalRefIdc = unit.nalRefIdc;
  pDecoder->nalUnitType = unit.nalUnitType;
  // An empty vector may return a null pointer, which memcpy must not be given.
  if (length > 0) {
    std::memcpy(pDecoder->inputBuffer, unit.payload.data(), length);
  }
  pDecoder->inputLength = static_cast<int32_t>(length);
  return H264DecoderDecodeNal(pDecoder);
}

namespace {

// Writes the RBSP of the unit bytes [pBegin, pEnd) after the header byte into the instance's
// input buffer and decodes it.
int32_t DecodeUnitBytes(H264Decoder* pDecoder, const uint8_t* pBegin, const uint8_t* pEnd) {
  pDecoder->nalRefIdc = (pBegin[0] >> 5) & 3;
  pDecoder->nalUnitType = pBegin[0] & 0x1F;
  uint8_t* pOut = pDecoder->inputBuffer;
  uint8_t* const pOutEnd = pOut + kH264MaxPayloadBytes;
  int zeros = 0;
  // Stops at the same limit as DecodeUnit.
  for (const uint8_t* p = pBegin + 1; p < pEnd && pOut < pOutEnd; ++p) {
    if (zeros >= 2 && *p == 3) {
      zeros = 0;
      continue;
    }
    zeros = *p == 0 ? zeros + 1 : 0;
    *pOut++ = *p;
  }
  pDecoder->inputLength = static_cast<int32_t>(pOut - pDecoder->inputBuffer);
  return H264DecoderDecodeNal(pDecoder);
}

}  // namespace

int DecodeAnnexB(H264Decoder* pDecoder, const uint8_t* pData, std::size_t size) {
  int pictures = 0;
  auto decode = [&](std::size_t begin, std::size_t end) {
    while (end > begin && pData[end - 1] == 0) {
      --end;
    }
    // Also guards the header read, which needs at least one byte.
    if (end > begin &&
        DecodeUnitBytes(pDecoder, pData + begin, pData + end) == kH264DecodedPicture) {
      ++pictures;
    }
  };
  std::size_t unitBegin = size;  // none yet
  for (std::size_t i = 0; i + 3 <= size;) {
    if (pData[i + 2] > 1) {
      i += 3;  // no start code can begin at i, i + 1 or i + 2
    } else if (pData[i] == 0 && pData[i + 1] == 0 && pData[i + 2] == 1) {
      if (unitBegin < size) {
        decode(unitBegin, i);
      }
      i += 3;
      unitBegin = i;
    } else {
      ++i;
    }
  }
  if (unitBegin < size) {
    decode(unitBegin, size);
  }
  return pictures;
}

std::vector<int32_t> DecodeStream(H264Decoder* pDecoder, const uint8_t* pData, std::size_t size) {
  std::vector<int32_t> results;
  for (const tagNalUnit& unit : SplitAnnexB(pData, size)) {
    results.push_back(DecodeUnit(pDecoder, unit));
  }
  return results;
}

}  // namespace H264Stream
