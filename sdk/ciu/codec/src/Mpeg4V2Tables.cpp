#include "Mpeg4V2Tables.h"

#include <array>
#include <cstddef>

// The lookups are built at compile time from the code lists below, so no creation writes them and
// every instance in every thread reads the same constant memory.

namespace {

struct tagCode {
  uint16_t bits;   // the code, right-aligned
  uint8_t length;  // its length in bits
  uint8_t value;
};

// Fills every index whose first `length` bits (of `indexBits`) are the code.
template <std::size_t N, class TEntry, class TMake>
constexpr void Spread(std::array<TEntry, N>& table, int indexBits, uint32_t bits, int length,
                      TMake make) {
  uint32_t first = bits << (indexBits - length);
  uint32_t count = 1u << (indexBits - length);
  for (uint32_t i = 0; i < count; ++i) {
    table[first + i] = make();
  }
}

// MCBPC of intra pictures (the library's own codes): 1 -> 00, 01 -> 11, 000 -> 01, 001 -> 10.
// MCBPC of predicted pictures: 1 inter 00, 011 intra 00, 0000 inter 01, 0001 inter 10, 0010 inter
// 11, 0011 intra 01, 0100 intra 10, 0101 intra 11.
struct tagMcbpcRow {
  uint8_t bits, length, type, cbpc;
};

constexpr tagMcbpcRow kIntraMcbpc[] = {
    {0b1, 1, kMpeg4V2Intra, 0}, {0b01, 2, kMpeg4V2Intra, 3},
    {0b000, 3, kMpeg4V2Intra, 1}, {0b001, 3, kMpeg4V2Intra, 2}};
constexpr tagMcbpcRow kPredictedMcbpc[] = {
    {0b1, 1, kMpeg4V2Inter, 0},    {0b011, 3, kMpeg4V2Intra, 0},  {0b0000, 4, kMpeg4V2Inter, 1},
    {0b0001, 4, kMpeg4V2Inter, 2}, {0b0010, 4, kMpeg4V2Inter, 3}, {0b0011, 4, kMpeg4V2Intra, 1},
    {0b0100, 4, kMpeg4V2Intra, 2}, {0b0101, 4, kMpeg4V2Intra, 3}};

template <std::size_t N>
constexpr std::array<Mpeg4V2McbpcCode, 16> BuildMcbpc(const tagMcbpcRow (&rows)[N]) {
  std::array<Mpeg4V2McbpcCode, 16> table{};
  for (const tagMcbpcRow& row : rows) {
    Spread(table, 4, row.bits, row.length,
           [&row] { return Mpeg4V2McbpcCode{row.type, row.cbpc, row.length}; });
  }
  return table;
}

// cbpy (H.263 table 9, intra meaning), value = index.
constexpr tagCode kCbpy[] = {
    {0b0011, 4, 0},  {0b00101, 5, 1}, {0b00100, 5, 2}, {0b1001, 4, 3},  {0b00011, 5, 4},
    {0b0111, 4, 5},  {0b000010, 6, 6}, {0b1011, 4, 7}, {0b00010, 5, 8}, {0b000011, 6, 9},
    {0b0101, 4, 10}, {0b1010, 4, 11}, {0b0100, 4, 12}, {0b1000, 4, 13}, {0b0110, 4, 14},
    {0b11, 2, 15}};

// motion_code magnitudes 0..32 (ISO/IEC 14496-2 table B-12), value = magnitude.
constexpr tagCode kMotion[] = {
    {0b1, 1, 0},             {0b01, 2, 1},            {0b001, 3, 2},
    {0b0001, 4, 3},          {0b000011, 6, 4},        {0b0000101, 7, 5},
    {0b0000100, 7, 6},       {0b0000011, 7, 7},       {0b000001011, 9, 8},
    {0b000001010, 9, 9},     {0b000001001, 9, 10},    {0b0000010001, 10, 11},
    {0b0000010000, 10, 12},  {0b0000001111, 10, 13},  {0b0000001110, 10, 14},
    {0b0000001101, 10, 15},  {0b0000001100, 10, 16},  {0b0000001011, 10, 17},
    {0b0000001010, 10, 18},  {0b0000001001, 10, 19},  {0b0000001000, 10, 20},
    {0b0000000111, 10, 21},  {0b0000000110, 10, 22},  {0b0000000101, 10, 23},
    {0b0000000100, 10, 24},  {0b00000000111, 11, 25}, {0b00000000110, 11, 26},
    {0b00000000101, 11, 27}, {0b00000000100, 11, 28}, {0b00000000011, 11, 29},
    {0b00000000010, 11, 30}, {0b000000000011, 12, 31}, {0b000000000010, 12, 32}};

// dct_dc_size_luminance (table B-13) up to size 8; the library uses it for U and V as well.
constexpr tagCode kDcSize[] = {{0b011, 3, 0},    {0b11, 2, 1},      {0b10, 2, 2},
                               {0b010, 3, 3},    {0b001, 3, 4},     {0b0001, 4, 5},
                               {0b00001, 5, 6},  {0b000001, 6, 7},  {0b0000001, 7, 8}};

template <std::size_t N, std::size_t M>
constexpr std::array<Mpeg4V2ShortCode, N> BuildShort(const tagCode (&codes)[M], int indexBits,
                                                     Mpeg4V2ShortCode fallback) {
  std::array<Mpeg4V2ShortCode, N> table{};
  for (Mpeg4V2ShortCode& entry : table) {
    entry = fallback;
  }
  for (const tagCode& code : codes) {
    Spread(table, indexBits, code.bits, code.length,
           [&code] { return Mpeg4V2ShortCode{code.value, code.length}; });
  }
  return table;
}

// One row of a coefficient table: code (right-aligned), its length, and (last, run, level).
struct tagCoefRow {
  uint16_t bits;
  uint8_t length, last, run, level;
};

// The intra TCOEF table of ISO/IEC 14496-2 (table B-16).
constexpr tagCoefRow kIntraRows[] = {
    {0x2, 2, 0, 0, 1},    {0x6, 3, 0, 0, 2},    {0xf, 4, 0, 0, 3},    {0xd, 5, 0, 0, 4},
    {0xc, 5, 0, 0, 5},    {0x15, 6, 0, 0, 6},   {0x13, 6, 0, 0, 7},   {0x12, 6, 0, 0, 8},
    {0x17, 7, 0, 0, 9},   {0x1f, 8, 0, 0, 10},  {0x1e, 8, 0, 0, 11},  {0x1d, 8, 0, 0, 12},
    {0x25, 9, 0, 0, 13},  {0x24, 9, 0, 0, 14},  {0x23, 9, 0, 0, 15},  {0x21, 9, 0, 0, 16},
    {0x21, 10, 0, 0, 17}, {0x20, 10, 0, 0, 18}, {0xf, 10, 0, 0, 19},  {0xe, 10, 0, 0, 20},
    {0x7, 11, 0, 0, 21},  {0x6, 11, 0, 0, 22},  {0x20, 11, 0, 0, 23}, {0x21, 11, 0, 0, 24},
    {0x50, 12, 0, 0, 25}, {0x51, 12, 0, 0, 26}, {0x52, 12, 0, 0, 27}, {0xe, 4, 0, 1, 1},
    {0x14, 6, 0, 1, 2},   {0x16, 7, 0, 1, 3},   {0x1c, 8, 0, 1, 4},   {0x20, 9, 0, 1, 5},
    {0x1f, 9, 0, 1, 6},   {0xd, 10, 0, 1, 7},   {0x22, 11, 0, 1, 8},  {0x53, 12, 0, 1, 9},
    {0x55, 12, 0, 1, 10}, {0xb, 5, 0, 2, 1},    {0x15, 7, 0, 2, 2},   {0x1e, 9, 0, 2, 3},
    {0xc, 10, 0, 2, 4},   {0x56, 12, 0, 2, 5},  {0x11, 6, 0, 3, 1},   {0x1b, 8, 0, 3, 2},
    {0x1d, 9, 0, 3, 3},   {0xb, 10, 0, 3, 4},   {0x10, 6, 0, 4, 1},   {0x22, 9, 0, 4, 2},
    {0xa, 10, 0, 4, 3},   {0xd, 6, 0, 5, 1},    {0x1c, 9, 0, 5, 2},   {0x8, 10, 0, 5, 3},
    {0x12, 7, 0, 6, 1},   {0x1b, 9, 0, 6, 2},   {0x54, 12, 0, 6, 3},  {0x14, 7, 0, 7, 1},
    {0x1a, 9, 0, 7, 2},   {0x57, 12, 0, 7, 3},  {0x19, 8, 0, 8, 1},   {0x9, 10, 0, 8, 2},
    {0x18, 8, 0, 9, 1},   {0x23, 11, 0, 9, 2},  {0x17, 8, 0, 10, 1},  {0x19, 9, 0, 11, 1},
    {0x18, 9, 0, 12, 1},  {0x7, 10, 0, 13, 1},  {0x58, 12, 0, 14, 1}, {0x7, 4, 1, 0, 1},
    {0xc, 6, 1, 0, 2},    {0x16, 8, 1, 0, 3},   {0x17, 9, 1, 0, 4},   {0x6, 10, 1, 0, 5},
    {0x5, 11, 1, 0, 6},   {0x4, 11, 1, 0, 7},   {0x59, 12, 1, 0, 8},  {0xf, 6, 1, 1, 1},
    {0x16, 9, 1, 1, 2},   {0x5, 10, 1, 1, 3},   {0xe, 6, 1, 2, 1},    {0x4, 10, 1, 2, 2},
    {0x11, 7, 1, 3, 1},   {0x24, 11, 1, 3, 2},  {0x10, 7, 1, 4, 1},   {0x25, 11, 1, 4, 2},
    {0x13, 7, 1, 5, 1},   {0x5a, 12, 1, 5, 2},  {0x15, 8, 1, 6, 1},   {0x5b, 12, 1, 6, 2},
    {0x14, 8, 1, 7, 1},   {0x13, 8, 1, 8, 1},   {0x1a, 8, 1, 9, 1},   {0x15, 9, 1, 10, 1},
    {0x14, 9, 1, 11, 1},  {0x13, 9, 1, 12, 1},  {0x12, 9, 1, 13, 1},  {0x11, 9, 1, 14, 1},
    {0x26, 11, 1, 15, 1}, {0x27, 11, 1, 16, 1}, {0x5c, 12, 1, 17, 1}, {0x5d, 12, 1, 18, 1},
    {0x5e, 12, 1, 19, 1}, {0x5f, 12, 1, 20, 1}};

// The inter TCOEF table (H.263 table 16, ISO/IEC 14496-2 table B-17).
constexpr tagCoefRow kInterRows[] = {
    {0x2, 2, 0, 0, 1},    {0xf, 4, 0, 0, 2},    {0x15, 6, 0, 0, 3},   {0x17, 7, 0, 0, 4},
    {0x1f, 8, 0, 0, 5},   {0x25, 9, 0, 0, 6},   {0x24, 9, 0, 0, 7},   {0x21, 10, 0, 0, 8},
    {0x20, 10, 0, 0, 9},  {0x7, 11, 0, 0, 10},  {0x6, 11, 0, 0, 11},  {0x20, 11, 0, 0, 12},
    {0x6, 3, 0, 1, 1},    {0x14, 6, 0, 1, 2},   {0x1e, 8, 0, 1, 3},   {0xf, 10, 0, 1, 4},
    {0x21, 11, 0, 1, 5},  {0x50, 12, 0, 1, 6},  {0xe, 4, 0, 2, 1},    {0x1d, 8, 0, 2, 2},
    {0xe, 10, 0, 2, 3},   {0x51, 12, 0, 2, 4},  {0xd, 5, 0, 3, 1},    {0x23, 9, 0, 3, 2},
    {0xd, 10, 0, 3, 3},   {0xc, 5, 0, 4, 1},    {0x22, 9, 0, 4, 2},   {0x52, 12, 0, 4, 3},
    {0xb, 5, 0, 5, 1},    {0xc, 10, 0, 5, 2},   {0x53, 12, 0, 5, 3},  {0x13, 6, 0, 6, 1},
    {0xb, 10, 0, 6, 2},   {0x54, 12, 0, 6, 3},  {0x12, 6, 0, 7, 1},   {0xa, 10, 0, 7, 2},
    {0x11, 6, 0, 8, 1},   {0x9, 10, 0, 8, 2},   {0x10, 6, 0, 9, 1},   {0x8, 10, 0, 9, 2},
    {0x16, 7, 0, 10, 1},  {0x55, 12, 0, 10, 2}, {0x15, 7, 0, 11, 1},  {0x14, 7, 0, 12, 1},
    {0x1c, 8, 0, 13, 1},  {0x1b, 8, 0, 14, 1},  {0x21, 9, 0, 15, 1},  {0x20, 9, 0, 16, 1},
    {0x1f, 9, 0, 17, 1},  {0x1e, 9, 0, 18, 1},  {0x1d, 9, 0, 19, 1},  {0x1c, 9, 0, 20, 1},
    {0x1b, 9, 0, 21, 1},  {0x1a, 9, 0, 22, 1},  {0x22, 11, 0, 23, 1}, {0x23, 11, 0, 24, 1},
    {0x56, 12, 0, 25, 1}, {0x57, 12, 0, 26, 1}, {0x7, 4, 1, 0, 1},    {0x19, 9, 1, 0, 2},
    {0x5, 11, 1, 0, 3},   {0xf, 6, 1, 1, 1},    {0x4, 11, 1, 1, 2},   {0xe, 6, 1, 2, 1},
    {0xd, 6, 1, 3, 1},    {0xc, 6, 1, 4, 1},    {0x13, 7, 1, 5, 1},   {0x12, 7, 1, 6, 1},
    {0x11, 7, 1, 7, 1},   {0x10, 7, 1, 8, 1},   {0x1a, 8, 1, 9, 1},   {0x19, 8, 1, 10, 1},
    {0x18, 8, 1, 11, 1},  {0x17, 8, 1, 12, 1},  {0x16, 8, 1, 13, 1},  {0x15, 8, 1, 14, 1},
    {0x14, 8, 1, 15, 1},  {0x13, 8, 1, 16, 1},  {0x18, 9, 1, 17, 1},  {0x17, 9, 1, 18, 1},
    {0x16, 9, 1, 19, 1},  {0x15, 9, 1, 20, 1},  {0x14, 9, 1, 21, 1},  {0x13, 9, 1, 22, 1},
    {0x12, 9, 1, 23, 1},  {0x11, 9, 1, 24, 1},  {0x7, 10, 1, 25, 1},  {0x6, 10, 1, 26, 1},
    {0x5, 10, 1, 27, 1},  {0x4, 10, 1, 28, 1},  {0x24, 11, 1, 29, 1}, {0x25, 11, 1, 30, 1},
    {0x26, 11, 1, 31, 1}, {0x27, 11, 1, 32, 1}, {0x58, 12, 1, 33, 1}, {0x59, 12, 1, 34, 1},
    {0x5a, 12, 1, 35, 1}, {0x5b, 12, 1, 36, 1}, {0x5c, 12, 1, 37, 1}, {0x5d, 12, 1, 38, 1},
    {0x5e, 12, 1, 39, 1}, {0x5f, 12, 1, 40, 1}};

// The escape code 0000011, shared by both tables.
constexpr uint16_t kEscapeBits = 0x3;
constexpr uint8_t kEscapeLength = 7;

// Nine zeros are no code of either table. Such a pattern is read as an 8-bit code whose result the
// bit after the nine zeros selects: `zero` when it is 0, `one` when it is 1.
template <std::size_t N>
constexpr Mpeg4V2CoefTable BuildCoefs(const tagCoefRow (&rows)[N], Mpeg4V2CoefCode zero,
                                      Mpeg4V2CoefCode one) {
  Mpeg4V2CoefTable table{};
  std::array<Mpeg4V2CoefCode, 4096> codes{};
  for (uint32_t i = 0; i < 4096; ++i) {
    codes[i] = (i & 0x4) == 0 ? zero : one;  // index bit 2 is stream bit 9
  }
  for (const tagCoefRow& row : rows) {
    Spread(codes, 12, row.bits, row.length, [&row] {
      return Mpeg4V2CoefCode{row.length, row.last, row.run, row.level};
    });
    uint8_t& maxLevel = table.maxLevel[row.last][row.run];
    maxLevel = row.level > maxLevel ? row.level : maxLevel;
    uint8_t& maxRun = table.maxRun[row.last][row.level];
    maxRun = row.run > maxRun ? row.run : maxRun;
  }
  Spread(codes, 12, kEscapeBits, kEscapeLength,
         [] { return Mpeg4V2CoefCode{kEscapeLength, 0, 0, 0}; });
  for (uint32_t i = 0; i < 4096; ++i) {
    table.codes[i] = codes[i];
  }
  return table;
}

constexpr uint8_t DcScalerOf(int q, bool bLuma) {
  if (q == 0) return 0;
  if (q <= 4) return 8;
  if (bLuma) {
    if (q <= 8) return static_cast<uint8_t>(2 * q);
    if (q <= 24) return static_cast<uint8_t>(q + 8);
    return static_cast<uint8_t>(2 * q - 16);
  }
  if (q <= 24) return static_cast<uint8_t>((q + 13) / 2);
  return static_cast<uint8_t>(q - 6);
}

constexpr std::array<uint8_t, 32> BuildDcScalers(bool bLuma) {
  std::array<uint8_t, 32> scalers{};
  for (int q = 0; q < 32; ++q) {
    scalers[q] = DcScalerOf(q, bLuma);
  }
  return scalers;
}

}  // namespace

constinit const std::array<std::array<Mpeg4V2McbpcCode, 16>, 2> Mpeg4V2McbpcCodes = {
    BuildMcbpc(kIntraMcbpc), BuildMcbpc(kPredictedMcbpc)};
constinit const std::array<Mpeg4V2ShortCode, 64> Mpeg4V2CbpyCodes =
    BuildShort<64>(kCbpy, 6, Mpeg4V2ShortCode{15, 0});
constinit const std::array<Mpeg4V2ShortCode, 4096> Mpeg4V2MotionCodes =
    BuildShort<4096>(kMotion, 12, Mpeg4V2ShortCode{0, 0});
constinit const std::array<Mpeg4V2ShortCode, 128> Mpeg4V2DcSizeCodes =
    BuildShort<128>(kDcSize, 7, Mpeg4V2ShortCode{1, 2});

// Intra: nine zeros read as 0001111x, (0, 0, 11) or (0, 0, 10); inter: (0, 1, 3) or (0, 0, 5).
constinit const Mpeg4V2CoefTable Mpeg4V2IntraCoefs =
    BuildCoefs(kIntraRows, Mpeg4V2CoefCode{8, 0, 0, 11}, Mpeg4V2CoefCode{8, 0, 0, 10});
constinit const Mpeg4V2CoefTable Mpeg4V2InterCoefs =
    BuildCoefs(kInterRows, Mpeg4V2CoefCode{8, 0, 1, 3}, Mpeg4V2CoefCode{8, 0, 0, 5});

constinit const uint8_t Mpeg4V2Scans[3][64] = {
    {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
     41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
     30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63},
    {0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49, 41, 33, 26, 18, 3,  11,
     4,  12, 19, 27, 34, 42, 50, 58, 35, 43, 51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44,
     52, 60, 37, 45, 53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63},
    {0,  1,  2,  3,  8,  9,  16, 17, 10, 11, 4,  5,  6,  7,  15, 14, 13, 12, 19, 18, 24, 25,
     32, 33, 26, 27, 20, 21, 22, 23, 28, 29, 30, 31, 34, 35, 40, 41, 48, 49, 42, 43, 36, 37,
     38, 39, 44, 45, 46, 47, 50, 51, 56, 57, 58, 59, 52, 53, 54, 55, 60, 61, 62, 63}};

constinit const std::array<uint8_t, 32> Mpeg4V2LumaDcScaler = BuildDcScalers(true);
constinit const std::array<uint8_t, 32> Mpeg4V2ChromaDcScaler = BuildDcScalers(false);
