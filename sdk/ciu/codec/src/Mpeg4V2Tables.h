#pragma once

// The code tables of the second MPEG-4 decoder, shared by its two builds: the library's own
// macroblock type codes, the cbpy, motion vector, DC size and coefficient codes of ISO/IEC 14496-2
// and H.263, the three scans and the DC scalers. Every lookup is indexed by the next bits of the
// stream, first bit highest, and covers every bit pattern: patterns that are no code decode to the
// fixed values the decoder gives them.

#include <array>
#include <cstdint>

// Macroblock type values of Mpeg4V2McbpcCode::type.
inline constexpr uint8_t kMpeg4V2Inter = 0;
inline constexpr uint8_t kMpeg4V2Intra = 3;

struct Mpeg4V2McbpcCode {
  uint8_t type;    // kMpeg4V2Inter or kMpeg4V2Intra
  uint8_t cbpc;    // bit 1 U, bit 0 V
  uint8_t length;  // 1 to 4
};

// Indexed by the next 4 bits: intra pictures [0], predicted pictures [1] (after the skip bit).
extern const std::array<std::array<Mpeg4V2McbpcCode, 16>, 2> Mpeg4V2McbpcCodes;

struct Mpeg4V2ShortCode {
  uint8_t value;
  uint8_t length;  // 0 for a pattern that is no code
};

// Indexed by the next 6 bits: the cbpy value in its intra meaning (bit 3 block 0 ... bit 0 block 3).
// The two patterns 000000 and 000001 are no code: value 15, length 0.
extern const std::array<Mpeg4V2ShortCode, 64> Mpeg4V2CbpyCodes;

// Indexed by the next 12 bits: |motion_code| (0 to 32) and the code's length without its sign bit.
// Patterns starting with eleven zeros are no code (length 0).
extern const std::array<Mpeg4V2ShortCode, 4096> Mpeg4V2MotionCodes;

// Indexed by the next 7 bits: the DC size (0 to 8) and the length of its code, the AC prediction
// flag following it. 0000000 is no code: it reads as the two-bit code 00 with size 1.
extern const std::array<Mpeg4V2ShortCode, 128> Mpeg4V2DcSizeCodes;

struct Mpeg4V2CoefCode {
  uint8_t length;  // bits of the code, its sign bit not counted
  uint8_t last;
  uint8_t run;
  uint8_t level;  // 0 marks the escape code
};

// One coefficient table set: the codes by the next 12 bits, and the largest level of each run and
// the largest run of each level (0 where the table has no code).
struct Mpeg4V2CoefTable {
  Mpeg4V2CoefCode codes[4096];
  uint8_t maxLevel[2][64];  // [last][run]
  uint8_t maxRun[2][64];    // [last][level]
};

extern const Mpeg4V2CoefTable Mpeg4V2IntraCoefs;
extern const Mpeg4V2CoefTable Mpeg4V2InterCoefs;

// Scan position -> raster index: [0] zigzag, [1] alternate vertical (AC prediction from the left),
// [2] alternate horizontal (AC prediction from above).
extern const uint8_t Mpeg4V2Scans[3][64];

// DC scalers by quantiser (index 0, the fill picture, is 0).
extern const std::array<uint8_t, 32> Mpeg4V2LumaDcScaler;
extern const std::array<uint8_t, 32> Mpeg4V2ChromaDcScaler;

// The quantised DC level that stands for a reconstructed DC of 1024 with scaler s.
inline int16_t Mpeg4V2DefaultDcLevel(int32_t scaler) {
  return static_cast<int16_t>(scaler == 0 ? 0 : (1024 + scaler / 2) / scaler);
}
