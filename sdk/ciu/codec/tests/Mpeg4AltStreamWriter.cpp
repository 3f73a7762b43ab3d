/*
 * Turns a list of macroblock decisions into video bits, in either of two syntaxes: a container
 * format with a 32-bit header word, and MPEG-4 Part 2, called the twin. Container and TwinVop both
 * hand the picture to WriteMacroblocks, which walks it in raster order and appends codes from the
 * tables to one CBits buffer. Vectors and DC levels go out as differences, so a CPredictionModel
 * created for each picture follows what has been written. An MPEG-4 stream is the TwinHeaders
 * bytes followed by TwinVop bytes for consecutive indices, whereas a Container result carries its
 * own header. Many choices that a code cannot express raise CWriterError.
 */
#include "Mpeg4AltStreamWriter.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

// The tables below are the standards' codes written as bit strings, first bit first.

namespace Mpeg4AltTest {

namespace {

// Append-only bit buffer, most significant bit first. A byte is added when its first bit arrives,
// so m_bytes holds m_bitCount / 8 bytes rounded up and the unused low bits of the last one are 0.
class CBits {
 public:
  // Writes the low `count` bits of value and drops higher ones silently, so a field that must not
  // be truncated has to be range-checked by the caller.
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      PutBit((value >> i) & 1);
    }
  }
  void Put(const std::string& bits) {
    for (char bit : bits) {
      PutBit(bit == '1' ? 1 : 0);
    }
  }
  void PutBit(uint32_t bit) {
    // The new byte has to exist before back() is used below; it starts at 0, so a 0 bit only needs
    // the count to advance.
    if (m_bitCount % 8 == 0) {
      m_bytes.push_back(0);
    }
    if (bit != 0) {
      m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bitCount % 8));
    }
    ++m_bitCount;
  }
  // MPEG-4 stuffing up to the next byte boundary: a 0 and then 1s (eight bits when aligned).
  void Stuff() {
    // With 5 bits in the last byte this writes 011; on a boundary it writes 01111111. Either way
    // the buffer ends byte-aligned, which a following StartCode relies on because it does no
    // aligning itself.
    PutBit(0);
    while (m_bitCount % 8 != 0) {
      PutBit(1);
    }
  }
  // Adds nothing when the count is already a multiple of 32. Container needs whole words both for
  // its length field and for its byte swap.
  void PadToWords() {
    while (m_bitCount % 32 != 0) {
      PutBit(0);
    }
  }
  void StartCode(uint8_t code) {
    Put(0x000001, 24);
    Put(code, 8);
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::size_t BitCount() const { return m_bitCount; }

 private:
  std::vector<uint8_t> m_bytes;
  std::size_t m_bitCount = 0;
};

// One variable-length code: `run` zeros, then a coefficient of magnitude `level`, with `last` set
// to 1 on the block's final coefficient. The bits leave out the sign, which Write appends as a
// separate bit.
struct tagCoefCode {
  int last;
  int run;
  int level;
  const char* bits;
};

// ISO/IEC 14496-2 table B-16 (intra) and table B-17 (inter, H.263 table 16): last, run, level.
const tagCoefCode kIntraCoefCodes[] = {
    {0, 0, 1, "10"}, {0, 0, 2, "110"}, {0, 0, 3, "1111"}, {0, 0, 4, "01101"}, {0, 0, 5, "01100"},
    {0, 0, 6, "010101"}, {0, 0, 7, "010011"}, {0, 0, 8, "010010"}, {0, 0, 9, "0010111"},
    {0, 0, 10, "00011111"}, {0, 0, 11, "00011110"}, {0, 0, 12, "00011101"}, {0, 0, 13, "000100101"},
    {0, 0, 14, "000100100"}, {0, 0, 15, "000100011"}, {0, 0, 16, "000100001"},
    {0, 0, 17, "0000100001"}, {0, 0, 18, "0000100000"}, {0, 0, 19, "0000001111"},
    {0, 0, 20, "0000001110"}, {0, 0, 21, "00000000111"}, {0, 0, 22, "00000000110"},
    {0, 0, 23, "00000100000"}, {0, 0, 24, "00000100001"}, {0, 0, 25, "000001010000"},
    {0, 0, 26, "000001010001"}, {0, 0, 27, "000001010010"}, {0, 1, 1, "1110"}, {0, 1, 2, "010100"},
    {0, 1, 3, "0010110"}, {0, 1, 4, "00011100"}, {0, 1, 5, "000100000"}, {0, 1, 6, "000011111"},
    {0, 1, 7, "0000001101"}, {0, 1, 8, "00000100010"}, {0, 1, 9, "000001010011"},
    {0, 1, 10, "000001010101"}, {0, 2, 1, "01011"}, {0, 2, 2, "0010101"}, {0, 2, 3, "000011110"},
    {0, 2, 4, "0000001100"}, {0, 2, 5, "000001010110"}, {0, 3, 1, "010001"}, {0, 3, 2, "00011011"},
    {0, 3, 3, "000011101"}, {0, 3, 4, "0000001011"}, {0, 4, 1, "010000"}, {0, 4, 2, "000100010"},
    {0, 4, 3, "0000001010"}, {0, 5, 1, "001101"}, {0, 5, 2, "000011100"}, {0, 5, 3, "0000001000"},
    {0, 6, 1, "0010010"}, {0, 6, 2, "000011011"}, {0, 6, 3, "000001010100"}, {0, 7, 1, "0010100"},
    {0, 7, 2, "000011010"}, {0, 7, 3, "000001010111"}, {0, 8, 1, "00011001"},
    {0, 8, 2, "0000001001"}, {0, 9, 1, "00011000"}, {0, 9, 2, "00000100011"},
    {0, 10, 1, "00010111"}, {0, 11, 1, "000011001"}, {0, 12, 1, "000011000"},
    {0, 13, 1, "0000000111"}, {0, 14, 1, "000001011000"}, {1, 0, 1, "0111"}, {1, 0, 2, "001100"},
    {1, 0, 3, "00010110"}, {1, 0, 4, "000010111"}, {1, 0, 5, "0000000110"},
    {1, 0, 6, "00000000101"}, {1, 0, 7, "00000000100"}, {1, 0, 8, "000001011001"},
    {1, 1, 1, "001111"}, {1, 1, 2, "000010110"}, {1, 1, 3, "0000000101"}, {1, 2, 1, "001110"},
    {1, 2, 2, "0000000100"}, {1, 3, 1, "0010001"}, {1, 3, 2, "00000100100"}, {1, 4, 1, "0010000"},
    {1, 4, 2, "00000100101"}, {1, 5, 1, "0010011"}, {1, 5, 2, "000001011010"},
    {1, 6, 1, "00010101"}, {1, 6, 2, "000001011011"}, {1, 7, 1, "00010100"}, {1, 8, 1, "00010011"},
    {1, 9, 1, "00011010"}, {1, 10, 1, "000010101"}, {1, 11, 1, "000010100"},
    {1, 12, 1, "000010011"}, {1, 13, 1, "000010010"}, {1, 14, 1, "000010001"},
    {1, 15, 1, "00000100110"}, {1, 16, 1, "00000100111"}, {1, 17, 1, "000001011100"},
    {1, 18, 1, "000001011101"}, {1, 19, 1, "000001011110"}, {1, 20, 1, "000001011111"},
};
const tagCoefCode kInterCoefCodes[] = {
    {0, 0, 1, "10"}, {0, 0, 2, "1111"}, {0, 0, 3, "010101"}, {0, 0, 4, "0010111"},
    {0, 0, 5, "00011111"}, {0, 0, 6, "000100101"}, {0, 0, 7, "000100100"}, {0, 0, 8, "0000100001"},
    {0, 0, 9, "0000100000"}, {0, 0, 10, "00000000111"}, {0, 0, 11, "00000000110"},
    {0, 0, 12, "00000100000"}, {0, 1, 1, "110"}, {0, 1, 2, "010100"}, {0, 1, 3, "00011110"},
    {0, 1, 4, "0000001111"}, {0, 1, 5, "00000100001"}, {0, 1, 6, "000001010000"}, {0, 2, 1, "1110"},
    {0, 2, 2, "00011101"}, {0, 2, 3, "0000001110"}, {0, 2, 4, "000001010001"}, {0, 3, 1, "01101"},
    {0, 3, 2, "000100011"}, {0, 3, 3, "0000001101"}, {0, 4, 1, "01100"}, {0, 4, 2, "000100010"},
    {0, 4, 3, "000001010010"}, {0, 5, 1, "01011"}, {0, 5, 2, "0000001100"},
    {0, 5, 3, "000001010011"}, {0, 6, 1, "010011"}, {0, 6, 2, "0000001011"},
    {0, 6, 3, "000001010100"}, {0, 7, 1, "010010"}, {0, 7, 2, "0000001010"}, {0, 8, 1, "010001"},
    {0, 8, 2, "0000001001"}, {0, 9, 1, "010000"}, {0, 9, 2, "0000001000"}, {0, 10, 1, "0010110"},
    {0, 10, 2, "000001010101"}, {0, 11, 1, "0010101"}, {0, 12, 1, "0010100"},
    {0, 13, 1, "00011100"}, {0, 14, 1, "00011011"}, {0, 15, 1, "000100001"},
    {0, 16, 1, "000100000"}, {0, 17, 1, "000011111"}, {0, 18, 1, "000011110"},
    {0, 19, 1, "000011101"}, {0, 20, 1, "000011100"}, {0, 21, 1, "000011011"},
    {0, 22, 1, "000011010"}, {0, 23, 1, "00000100010"}, {0, 24, 1, "00000100011"},
    {0, 25, 1, "000001010110"}, {0, 26, 1, "000001010111"}, {1, 0, 1, "0111"},
    {1, 0, 2, "000011001"}, {1, 0, 3, "00000000101"}, {1, 1, 1, "001111"}, {1, 1, 2, "00000000100"},
    {1, 2, 1, "001110"}, {1, 3, 1, "001101"}, {1, 4, 1, "001100"}, {1, 5, 1, "0010011"},
    {1, 6, 1, "0010010"}, {1, 7, 1, "0010001"}, {1, 8, 1, "0010000"}, {1, 9, 1, "00011010"},
    {1, 10, 1, "00011001"}, {1, 11, 1, "00011000"}, {1, 12, 1, "00010111"}, {1, 13, 1, "00010110"},
    {1, 14, 1, "00010101"}, {1, 15, 1, "00010100"}, {1, 16, 1, "00010011"}, {1, 17, 1, "000011000"},
    {1, 18, 1, "000010111"}, {1, 19, 1, "000010110"}, {1, 20, 1, "000010101"},
    {1, 21, 1, "000010100"}, {1, 22, 1, "000010011"}, {1, 23, 1, "000010010"},
    {1, 24, 1, "000010001"}, {1, 25, 1, "0000000111"}, {1, 26, 1, "0000000110"},
    {1, 27, 1, "0000000101"}, {1, 28, 1, "0000000100"}, {1, 29, 1, "00000100100"},
    {1, 30, 1, "00000100101"}, {1, 31, 1, "00000100110"}, {1, 32, 1, "00000100111"},
    {1, 33, 1, "000001011000"}, {1, 34, 1, "000001011001"}, {1, 35, 1, "000001011010"},
    {1, 36, 1, "000001011011"}, {1, 37, 1, "000001011100"}, {1, 38, 1, "000001011101"},
    {1, 39, 1, "000001011110"}, {1, 40, 1, "000001011111"},
};

// Prefix of the three escape forms. No code in either table starts with these seven bits, so a
// decoder can tell an escape from a plain code.
const char* const kEscape = "0000011";

// Lookup over one coefficient table, plus the limits the escapes are computed from: the largest
// level for each (last, run) and the largest run for each (last, level). The map keeps the table's
// string pointers, so the table must outlive the object.
class CCoefCodes {
 public:
  // Raises both maxima entry by entry, so the table's order does not matter. Every run and level
  // in a table must stay below 64, the size of the limit arrays.
  template <std::size_t N>
  explicit CCoefCodes(const tagCoefCode (&codes)[N]) {
    for (const tagCoefCode& code : codes) {
      m_codes[{code.last, code.run, code.level}] = code.bits;
      int& maxLevel = m_maxLevel[code.last][code.run];
      maxLevel = code.level > maxLevel ? code.level : maxLevel;
      int& maxRun = m_maxRun[code.last][code.level];
      maxRun = code.run > maxRun ? code.run : maxRun;
    }
  }

  // Takes the magnitude, not the signed level, and returns null when the table has no such code.
  const char* Find(int last, int run, int level) const {
    auto found = m_codes.find({last, run, level});
    return found == m_codes.end() ? nullptr : found->second;
  }

  // Writes one coefficient in the requested form. Shortest lets Choose pick one, while a named
  // escape is used even if a shorter code exists, and throws if it cannot hold the coefficient.
  // `last` must be 0 or 1 because it indexes the limit arrays.
  void Write(CBits& bits, int last, int run, int level, eCoefCode code, int marker) const {
    int magnitude = std::abs(level);
    uint32_t sign = level < 0 ? 1 : 0;
    if (code == eCoefCode::Shortest) {
      code = Choose(last, run, magnitude);
    }
    switch (code) {
      // Choose returns Shortest only after Find has succeeded for these same values, so the
      // pointer needs no check here.
      case eCoefCode::Shortest:
        bits.Put(Find(last, run, magnitude));
        bits.PutBit(sign);
        return;
      // Escape 1 sends the level reduced by the table's largest level for this run. Intra last 0,
      // run 0, level 30: the largest level is 27, so the code for level 3 follows the escape,
      // giving 0000011 0 1111 and sign 0.
      case eCoefCode::Escape1: {
        // The run < 64 test must come first, since it guards the array index inside MaxLevel. A
        // run with no codes has a limit of 0, which leaves the magnitude unchanged, so Find
        // returns null and the throw below follows.
        const char* pCode = run < 64 && magnitude > MaxLevel(last, run)
                                ? Find(last, run, magnitude - MaxLevel(last, run))
                                : nullptr;
        if (pCode == nullptr) throw CWriterError("escape 1 cannot carry the coefficient");
        bits.Put(kEscape);
        bits.Put("0");
        bits.Put(pCode);
        bits.PutBit(sign);
        return;
      }
      // Escape 2 shortens the run instead, by the largest run for this level plus one. Intra last
      // 0, run 16, level 1: the largest run is 14, so 16 - 14 - 1 = 1 and the code for run 1,
      // 1110, follows 0000011 10.
      case eCoefCode::Escape2: {
        // The -1 marks a magnitude that would index past m_maxRun; it takes the same throw as a
        // run too short to be reduced.
        int shortened = magnitude < 64 ? run - MaxRun(last, magnitude) - 1 : -1;
        const char* pCode = shortened >= 0 ? Find(last, shortened, magnitude) : nullptr;
        if (pCode == nullptr) throw CWriterError("escape 2 cannot carry the coefficient");
        bits.Put(kEscape);
        bits.Put("10");
        bits.Put(pCode);
        bits.PutBit(sign);
        return;
      }
      // Escape 3 spells the values out in 30 bits: the 7-bit prefix, 11, last, a 6-bit run, a
      // marker, a 12-bit level and a marker. There is no separate sign bit, as the level is two's
      // complement: -5 goes out as 0xFFB.
      case eCoefCode::Escape3:
        if (level < -2048 || level > 2047 || run < 0 || run > 63) {
          throw CWriterError("escape 3 cannot carry the coefficient");
        }
        bits.Put(kEscape);
        bits.Put("11");
        bits.Put(static_cast<uint32_t>(last), 1);
        bits.Put(static_cast<uint32_t>(run), 6);
        // Both marker bits take the caller's value, so a picture can also be written with 0 in
        // these places.
        bits.Put(static_cast<uint32_t>(marker), 1);
        bits.Put(static_cast<uint32_t>(level) & 0xFFF, 12);
        bits.Put(static_cast<uint32_t>(marker), 1);
        return;
    }
  }

 private:
  int MaxLevel(int last, int run) const { return m_maxLevel[last][run]; }
  int MaxRun(int last, int level) const { return m_maxRun[last][level]; }

  // Takes the first form that fits, in the order table code, escape 1, escape 2, escape 3, without
  // comparing lengths. Escape 3 is the fallback and is not checked here; Write does the range
  // check after the choice.
  eCoefCode Choose(int last, int run, int magnitude) const {
    if (run < 64 && magnitude < 64 && Find(last, run, magnitude) != nullptr) {
      return eCoefCode::Shortest;
    }
    if (run < 64 && magnitude > MaxLevel(last, run) && MaxLevel(last, run) > 0 &&
        Find(last, run, magnitude - MaxLevel(last, run)) != nullptr) {
      return eCoefCode::Escape1;
    }
    if (magnitude < 64 && run - MaxRun(last, magnitude) - 1 >= 0 &&
        Find(last, run - MaxRun(last, magnitude) - 1, magnitude) != nullptr) {
      return eCoefCode::Escape2;
    }
    return eCoefCode::Escape3;
  }

  std::map<std::tuple<int, int, int>, const char*> m_codes;
  // 0 means that no code exists for the pair, since table levels start at 1. In m_maxRun a 0 may
  // also be a real run of 0, so escape 2 still depends on Find to confirm the shortened code.
  int m_maxLevel[2][64] = {};
  int m_maxRun[2][64] = {};
};

// Built on the first call and then shared by every picture; the const reference keeps callers from
// changing it.
const CCoefCodes& IntraCodes() {
  static const CCoefCodes codes(kIntraCoefCodes);
  return codes;
}

const CCoefCodes& InterCodes() {
  static const CCoefCodes codes(kInterCoefCodes);
  return codes;
}

// H.263 tables 9 (cbpy, intra meaning) and 14 (motion vector codes, |motion_code| 0..32).
const char* const kCbpy[16] = {"0011", "00101", "00100", "1001", "00011", "0111",
                               "000010", "1011", "00010", "000011", "0101", "1010",
                               "0100", "1000", "0110", "11"};
// Indexed by (|difference| - 1) / 2 + 1 for a nonzero vector difference; entry 0 is the zero
// difference, which has neither sign nor residual bit.
const char* const kMotionCode[33] = {
    "1",          "01",          "001",          "0001",         "000011",     "0000101",
    "0000100",    "0000011",     "000001011",    "000001010",    "000001001",  "0000010001",
    "0000010000", "0000001111",  "0000001110",   "0000001101",   "0000001100", "0000001011",
    "0000001010", "0000001001",  "0000001000",   "0000000111",   "0000000110", "0000000101",
    "0000000100", "00000000111", "00000000110",  "00000000101",  "00000000100", "00000000011",
    "00000000010", "000000000011", "000000000010"};
// dct_dc_size_luminance and dct_dc_size_chrominance (tables B-13, B-14), sizes 0..8.
const char* const kDcSizeLuma[9] = {"011", "11", "10", "010", "001",
                                    "0001", "00001", "000001", "0000001"};
// Used only for the twin's blocks 4 and 5. The container codes its chroma DC sizes with the luma
// table.
const char* const kDcSizeChroma[9] = {"11", "10", "01", "001", "0001",
                                      "00001", "000001", "0000001", "00000001"};
// MCBPC by CBPC (U in bit 1, V in bit 0). The container's own codes; then H.263 tables 7 and 8.
const char* const kContainerIntraPictureMcbpc[4] = {"1", "000", "001", "01"};
const char* const kContainerInterMcbpc[4] = {"1", "0000", "0001", "0010"};
const char* const kContainerIntraMcbpc[4] = {"011", "0011", "0100", "0101"};
// These three serve the twin and are indexed by Cbpc() like the container's. An inter macroblock
// with only U coded has index 2, so it gets 0010 here and 0001 in the container.
const char* const kTwinIntraPictureMcbpc[4] = {"1", "001", "010", "011"};
const char* const kTwinInterMcbpc[4] = {"1", "0011", "0010", "000101"};
const char* const kTwinIntraMcbpc[4] = {"00011", "00000100", "00000011", "0000011"};

// The DC scalers of ISO/IEC 14496-2 (table 7-1).
int DcScaler(int quant, bool bLuma) {
  if (quant <= 4) return 8;
  if (bLuma) return quant <= 8 ? 2 * quant : (quant <= 24 ? quant + 8 : 2 * quant - 16);
  return quant <= 24 ? (quant + 13) / 2 : quant - 6;
}

// Looks at the coefficient list only. An intra block whose list is empty still has its DC written,
// but its pattern bit is 0.
bool IsCoded(const tagBlockCoding& block) { return !block.coefs.empty(); }

int Cbpc(const tagMacroblock& mb) { return (IsCoded(mb.blocks[4]) ? 2 : 0) | (IsCoded(mb.blocks[5]) ? 1 : 0); }

// Block 0 is the highest bit, so a macroblock with only block 1 coded gives 4.
int LumaCbp(const tagMacroblock& mb) {
  return (IsCoded(mb.blocks[0]) ? 8 : 0) | (IsCoded(mb.blocks[1]) ? 4 : 0) |
         (IsCoded(mb.blocks[2]) ? 2 : 0) | (IsCoded(mb.blocks[3]) ? 1 : 0);
}

// Accepts -64..64, the reach of 32 motion codes with one residual bit. For -6 the magnitude is 5,
// so code 5 / 2 + 1 = 3 (0001) is followed by sign 1 and residual 1.
void WriteVectorDifference(CBits& bits, int difference) {
  if (difference < -64 || difference > 64) throw CWriterError("vector difference out of range");
  if (difference == 0) {
    bits.Put(kMotionCode[0]);
    return;
  }
  // fcode 2: |difference| - 1 = 2 (|motion_code| - 1) + residual.
  int magnitude = std::abs(difference) - 1;
  bits.Put(kMotionCode[magnitude / 2 + 1]);
  bits.PutBit(difference < 0 ? 1 : 0);
  bits.PutBit(static_cast<uint32_t>(magnitude % 2));
}

// Writes the number of bits the magnitude needs, then the value in that many bits. Positive values
// go out as they are and negative ones with 2^size - 1 added: 5 is 101 and -5 is -5 + 7 = 2, or
// 010. The largest magnitude accepted is 255.
void WriteDcDifferential(CBits& bits, int differential, const char* const* sizeCodes,
                         int acFlag /* -1: none follows the size */) {
  int magnitude = std::abs(differential);
  int size = 0;
  while ((1 << size) <= magnitude) ++size;
  if (size > 8) throw CWriterError("DC differential beyond size 8");
  bits.Put(sizeCodes[size]);
  // The flag sits between the size code and the value bits, and is written even for a differential
  // of 0, which has no value bits.
  if (acFlag >= 0) bits.PutBit(static_cast<uint32_t>(acFlag));
  if (size > 0) {
    bits.Put(static_cast<uint32_t>(differential > 0 ? differential : differential + (1 << size) - 1),
             size);
  }
}

// Selects the MCBPC tables, where the AC prediction flag goes, the chroma DC size codes, the
// vector predictor of one-column pictures and whether raw vector differences are honoured. The
// other macroblock bits are the same for both.
enum class eSyntax { Container, Twin };

// What the two syntaxes predict within one picture: the vector of every macroblock so far and
// the reconstructed DC of every intra block.
class CPredictionModel {
 public:
  // One quantiser holds for the whole picture, so the two scalers are fixed here and stored levels
  // can be compared without keeping a scaler per macroblock. Vectors start at zero and no
  // macroblock counts as intra.
  CPredictionModel(int mbCols, int mbRows, int quant)
      : m_mbCols(mbCols), m_mbRows(mbRows), m_lumaScaler(DcScaler(quant, true)),
        m_chromaScaler(DcScaler(quant, false)),
        m_vectors(static_cast<std::size_t>(mbCols) * mbRows),
        m_intra(static_cast<std::size_t>(mbCols) * mbRows, false),
        m_lumaLevels(static_cast<std::size_t>(4) * mbCols * mbRows, 0),
        m_chromaLevels(static_cast<std::size_t>(2) * mbCols * mbRows, 0) {}

  // The median predictor of the left, above and above-right vectors. MPEG-4 (7.6.5) counts a
  // candidate outside the picture as 0, or takes the remaining candidate when two are outside.
  // The container's decoder counts the left and right picture borders as 0 and, on the first row,
  // takes the left candidate: the two rules differ only for pictures one macroblock wide.
  std::pair<int, int> VectorPredictor(int mbX, int mbY, eSyntax syntax) const {
    bool bLeft = mbX > 0;
    bool bAbove = mbY > 0;
    bool bAboveRight = mbY > 0 && mbX + 1 < m_mbCols;
    std::pair<int, int> left = bLeft ? VectorAt(mbX - 1, mbY) : std::pair<int, int>{0, 0};
    std::pair<int, int> above = bAbove ? VectorAt(mbX, mbY - 1) : std::pair<int, int>{0, 0};
    std::pair<int, int> aboveRight =
        bAboveRight ? VectorAt(mbX + 1, mbY - 1) : std::pair<int, int>{0, 0};
    int available = bLeft + bAbove + bAboveRight;
    // At most the left neighbour exists on the first row, and it was set to zero above when it
    // does not, so both syntaxes share this answer.
    if (mbY == 0) {
      return left;
    }
    // Below the first row this happens only in a picture one macroblock wide. With (6, -4) above,
    // the twin predicts (6, -4), while the container takes the median with two zeros and predicts
    // (0, 0).
    if (available == 1 && syntax == eSyntax::Twin) {
      return bLeft ? left : (bAbove ? above : aboveRight);
    }
    // Clamps c between the smaller and the larger of a and b: for 3, 9, 5 that is max(3, min(9,
    // 5)) = 5.
    auto median = [](int a, int b, int c) {
      return std::max(std::min(a, b), std::min(std::max(a, b), c));
    };
    return {median(left.first, above.first, aboveRight.first),
            median(left.second, above.second, aboveRight.second)};
  }

  void SetVector(int mbX, int mbY, int x, int y) { m_vectors[Index(mbX, mbY)] = {x, y}; }

  // The predicted quantised DC level of block `block` of the macroblock, from the direction the
  // neighbours' reconstructed DC values choose.
  int DcPredictor(int mbX, int mbY, int block) const {
    int scaler = block < 4 ? m_lumaScaler : m_chromaScaler;
    // The level nearest to a DC of 1024, used when the chosen neighbour is absent. With a luma
    // scaler of 18 it is (1024 + 9) / 18 = 57.
    int defaultLevel = (1024 + scaler / 2) / scaler;
    // kNone: no intra block of this picture there.
    constexpr int kNone = INT32_MIN;
    auto levelAt = [&](int dx, int dy) {
      // (dx, dy) in 8x8 block units of the plane relative to this block.
      int bx;
      int by;
      if (block < 4) {
        bx = 2 * mbX + (block & 1) + dx;
        by = 2 * mbY + (block >> 1) + dy;
        // The sign tests must precede the division, because -1 / 2 is 0 in C++ and would select a
        // macroblock inside the picture.
        if (bx < 0 || by < 0 || !m_intra[Index(bx / 2, by / 2)]) return kNone;
        return m_lumaLevels[static_cast<std::size_t>(by) * 2 * m_mbCols + bx];
      }
      bx = mbX + dx;
      by = mbY + dy;
      // Chroma has one block per macroblock, so block and macroblock coordinates coincide; the V
      // levels are stored after the whole U plane.
      if (bx < 0 || by < 0 || !m_intra[Index(bx, by)]) return kNone;
      return m_chromaLevels[(block - 4) * static_cast<std::size_t>(m_mbCols) * m_mbRows +
                            Index(bx, by)];
    };
    auto dcOf = [&](int level) { return level == kNone ? 1024 : level * scaler; };
    int left = levelAt(-1, 0);
    int above = levelAt(0, -1);
    int corner = levelAt(-1, -1);
    // A small change from corner to left means the picture varies little vertically, so the block
    // above is the better guess. Scaler 8 with corner 128, left 128 and above 140 compares 0 < 96
    // and takes 140. A tie goes to the left.
    bool bFromAbove = std::abs(dcOf(corner) - dcOf(left)) < std::abs(dcOf(corner) - dcOf(above));
    int chosen = bFromAbove ? above : left;
    // The direction is not reconsidered when the chosen neighbour is absent: the default level is
    // used even if the other neighbour exists.
    return chosen == kNone ? defaultLevel : chosen;
  }

  // Marks the macroblock as intra from its first block on, which is what lets its later blocks
  // predict from its earlier ones.
  void SetIntraLevel(int mbX, int mbY, int block, int level) {
    m_intra[Index(mbX, mbY)] = true;
    if (block < 4) {
      int bx = 2 * mbX + (block & 1);
      int by = 2 * mbY + (block >> 1);
      // Luma rows are 2 * m_mbCols blocks wide. With 3 columns, block 3 of macroblock (1, 1) has
      // bx = 3 and by = 3, giving index 3 * 6 + 3 = 21.
      m_lumaLevels[static_cast<std::size_t>(by) * 2 * m_mbCols + bx] = level;
    } else {
      m_chromaLevels[(block - 4) * static_cast<std::size_t>(m_mbCols) * m_mbRows +
                     Index(mbX, mbY)] = level;
    }
  }

 private:
  std::size_t Index(int mbX, int mbY) const {
    return static_cast<std::size_t>(mbY) * m_mbCols + mbX;
  }
  std::pair<int, int> VectorAt(int mbX, int mbY) const { return m_vectors[Index(mbX, mbY)]; }

  int m_mbCols;
  int m_mbRows;
  int m_lumaScaler;
  int m_chromaScaler;
  std::vector<std::pair<int, int>> m_vectors;
  std::vector<bool> m_intra;
  std::vector<int> m_lumaLevels;
  std::vector<int> m_chromaLevels;
};

// The position in the list decides the last flag, so list order is coding order. An empty list
// writes nothing, matching the 0 that IsCoded puts in the coded block pattern.
void WriteCoefs(CBits& bits, const CCoefCodes& codes, const tagBlockCoding& block, int marker) {
  for (std::size_t i = 0; i < block.coefs.size(); ++i) {
    const tagCoef& coef = block.coefs[i];
    codes.Write(bits, i + 1 == block.coefs.size() ? 1 : 0, coef.run, coef.level, coef.code,
                marker);
  }
}

// Writes every macroblock's header, DC or vector data and coefficients, updating the prediction
// model along the way. The syntax changes the codes and some field positions, not the order in
// which blocks are visited.
void WriteMacroblocks(CBits& bits, const tagPicture& picture, int mbCols, int mbRows,
                      eSyntax syntax) {
  if (picture.macroblocks.size() != static_cast<std::size_t>(mbCols) * mbRows) {
    throw CWriterError("a picture needs one decision per macroblock");
  }
  CPredictionModel model(mbCols, mbRows, picture.quant);
  const bool bTwin = syntax == eSyntax::Twin;
  for (int mbY = 0; mbY < mbRows; ++mbY) {
    for (int mbX = 0; mbX < mbCols; ++mbX) {
      const tagMacroblock& mb = picture.macroblocks[static_cast<std::size_t>(mbY) * mbCols + mbX];
      // Intra pictures have no skip bit and their MCBPC tables have no inter entries, so another
      // kind could not be expressed.
      if (!picture.predicted && mb.kind != eMacroblockKind::Intra) {
        throw CWriterError("an intra picture holds intra macroblocks only");
      }
      if (mb.kind == eMacroblockKind::Skip) {
        bits.PutBit(1);
        // A skipped macroblock counts as a zero vector when its neighbours are predicted, as does
        // an intra one below.
        model.SetVector(mbX, mbY, 0, 0);
        continue;
      }
      if (picture.predicted) {
        bits.PutBit(0);
      }
      const bool bIntra = mb.kind == eMacroblockKind::Intra;
      const int cbpc = Cbpc(mb);
      if (!picture.predicted) {
        bits.Put(bTwin ? kTwinIntraPictureMcbpc[cbpc] : kContainerIntraPictureMcbpc[cbpc]);
      } else if (bIntra) {
        bits.Put(bTwin ? kTwinIntraMcbpc[cbpc] : kContainerIntraMcbpc[cbpc]);
      } else {
        bits.Put(bTwin ? kTwinInterMcbpc[cbpc] : kContainerInterMcbpc[cbpc]);
      }
      // The twin sends the AC prediction flag once per intra macroblock, here; the container
      // repeats it in each of the six blocks, after the DC size code.
      if (bTwin && bIntra) {
        bits.PutBit(mb.acPrediction ? 1 : 0);
      }
      // The table is laid out for intra, and inter macroblocks use the complement: with no luma
      // block coded, 0 ^ 15 = 15 selects the short code 11.
      bits.Put(kCbpy[bIntra ? LumaCbp(mb) : LumaCbp(mb) ^ 15]);
      if (bIntra) {
        model.SetVector(mbX, mbY, 0, 0);
        for (int block = 0; block < 6; ++block) {
          const tagBlockCoding& coding = mb.blocks[block];
          // The predictor must be taken before SetIntraLevel stores this block's level, and the
          // level must be stored before the next block is predicted.
          int differential = coding.dcLevel - model.DcPredictor(mbX, mbY, block);
          const char* const* sizeCodes =
              bTwin && block >= 4 ? kDcSizeChroma : kDcSizeLuma;
          WriteDcDifferential(bits, differential, sizeCodes,
                              bTwin ? -1 : (mb.acPrediction ? 1 : 0));
          model.SetIntraLevel(mbX, mbY, block, coding.dcLevel);
          WriteCoefs(bits, IntraCodes(), coding, picture.escapeMarker);
        }
        continue;
      }
      // With each vector held to -31..31 the median is too, so a computed difference stays within
      // -62..62 and fits the motion codes. Only a raw difference can fail the range check in
      // WriteVectorDifference.
      if (std::abs(mb.vectorX) > 31 || std::abs(mb.vectorY) > 31) {
        throw CWriterError("a vector component beyond -31..31");
      }
      std::pair<int, int> predictor = model.VectorPredictor(mbX, mbY, syntax);
      // Raw differences go out as given, in the container only; the twin codes the same macroblock
      // from its vector. The model records that vector in both cases, so later predictions follow
      // it and not the raw difference.
      if (mb.bRawDifference && !bTwin) {
        WriteVectorDifference(bits, mb.differenceX);
        WriteVectorDifference(bits, mb.differenceY);
      } else {
        WriteVectorDifference(bits, mb.vectorX - predictor.first);
        WriteVectorDifference(bits, mb.vectorY - predictor.second);
      }
      model.SetVector(mbX, mbY, mb.vectorX, mb.vectorY);
      for (const tagBlockCoding& coding : mb.blocks) {
        WriteCoefs(bits, InterCodes(), coding, picture.escapeMarker);
      }
    }
  }
}

}  // namespace

// Sizes round up to whole macroblocks: a width of 17 gives 2 columns.
CStreamWriter::CStreamWriter(int width, int height)
    : m_width(width), m_height(height), m_mbCols((width + 15) / 16), m_mbRows((height + 15) / 16) {}

// Writes one picture as 32-bit words, the first being the header. The words are built big-endian
// and the header is filled in before any swap, so the little-endian form reverses it along with
// the data.
std::vector<uint8_t> CStreamWriter::Container(const tagPicture& picture, bool bLittleEndian) const {
  CBits bits;
  bits.Put(0, 32);  // the header word, filled in below
  bits.Put(static_cast<uint32_t>(picture.quant), 5);
  // Quant 0 marks a fill picture: a single 8-bit level replaces the macroblocks, and the picture's
  // macroblock list is not looked at.
  if (picture.quant == 0) {
    bits.Put(0, 3);
    bits.Put(static_cast<uint32_t>(picture.fillLevel), 8);
  } else {
    WriteMacroblocks(bits, picture, m_mbCols, m_mbRows, eSyntax::Container);
  }
  bits.PadToWords();
  std::vector<uint8_t> bytes = bits.Bytes();
  // The length counts the header word and the padding. A nonzero statedLength replaces it in the
  // header only and leaves the number of bytes returned unchanged.
  uint32_t length = picture.statedLength != 0 ? picture.statedLength
                                              : static_cast<uint32_t>(bytes.size());
  // Bits 2 to 17 hold the length, bit 1 the predicted flag, and bit 0 is set. The length is a
  // multiple of 4, so its low bits are free for the flags: a predicted picture of 8 bytes gives 8
  // | 2 | 1 = 0x0000000B.
  uint32_t header = (length & 0x3FFFC) | (picture.predicted ? 2u : 0u) | 1u;
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8_t>(header >> (24 - 8 * i));
  }
  if (bLittleEndian) {
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
      std::swap(bytes[i], bytes[i + 3]);
      std::swap(bytes[i + 1], bytes[i + 2]);
    }
  }
  return bytes;
}

// Headers that must precede the first TwinVop. They fix options the other writers depend on: 25
// ticks per second, H.263 quantisation, no resync markers and no data partitioning.
std::vector<uint8_t> CStreamWriter::TwinHeaders() const {
  CBits bits;
  bits.StartCode(0xB0);  // visual object sequence
  bits.Put(0x03, 8);     // simple profile
  bits.StartCode(0xB5);  // visual object
  bits.PutBit(0);        // is_visual_object_identifier
  bits.Put(1, 4);        // video
  bits.PutBit(0);        // video_signal_type
  bits.Stuff();
  bits.StartCode(0x00);  // video object 0
  bits.StartCode(0x20);  // video object layer 0
  bits.PutBit(0);        // random_accessible_vol
  bits.Put(1, 8);        // simple object
  bits.PutBit(0);        // is_object_layer_identifier
  bits.Put(1, 4);        // square pixels
  bits.PutBit(0);        // vol_control_parameters
  bits.Put(0, 2);        // rectangular
  // The uncommented single 1s here and below are marker bits, which keep long zero runs from
  // imitating a start code.
  bits.PutBit(1);
  bits.Put(25, 16);  // vop_time_increment_resolution
  bits.PutBit(1);
  bits.PutBit(0);  // fixed_vop_rate
  bits.PutBit(1);
  // Width and height each have 13 bits, so 8191 is the largest value that survives.
  bits.Put(static_cast<uint32_t>(m_width), 13);
  bits.PutBit(1);
  bits.Put(static_cast<uint32_t>(m_height), 13);
  bits.PutBit(1);
  bits.PutBit(0);  // interlaced
  bits.PutBit(1);  // obmc_disable
  bits.PutBit(0);  // sprite_enable
  bits.PutBit(0);  // not_8_bit
  bits.PutBit(0);  // quant_type: H.263
  bits.PutBit(1);  // complexity_estimation_disable
  bits.PutBit(1);  // resync_marker_disable
  bits.PutBit(0);  // data_partitioned
  bits.PutBit(0);  // scalability
  bits.Stuff();
  return bits.Bytes();
}

// Writes one picture as an MPEG-4 VOP. It starts with a start code and ends in stuffing, so the
// results can be joined directly after TwinHeaders.
std::vector<uint8_t> CStreamWriter::TwinVop(const tagPicture& picture, int index) const {
  if (picture.quant == 0) throw CWriterError("a fill picture has no twin");
  CBits bits;
  bits.StartCode(0xB6);
  bits.Put(picture.predicted ? 1 : 0, 2);
  // One 1 bit for each second begun since the previous index, which assumes consecutive indices.
  // Index 25 gives 1 - 0 = 1 and index 26 gives 1 - 1 = 0.
  int seconds = index / 25 - (index > 0 ? (index - 1) / 25 : 0);
  for (int i = 0; i < seconds; ++i) bits.PutBit(1);
  bits.PutBit(0);  // modulo_time_base
  bits.PutBit(1);
  // Five bits are enough for 0..24, the range set by the resolution of 25 in TwinHeaders; changing
  // that resolution means changing this width and both uses of 25 here.
  bits.Put(static_cast<uint32_t>(index % 25), 5);  // vop_time_increment
  bits.PutBit(1);
  bits.PutBit(1);  // vop_coded
  if (picture.predicted) bits.PutBit(0);  // vop_rounding_type
  bits.Put(0, 3);                         // intra_dc_vlc_thr: the DC VLC always
  bits.Put(static_cast<uint32_t>(picture.quant), 5);
  // Must stay 2, because WriteVectorDifference writes exactly one residual bit per nonzero
  // component.
  if (picture.predicted) bits.Put(2, 3);  // vop_fcode_forward
  WriteMacroblocks(bits, picture, m_mbCols, m_mbRows, eSyntax::Twin);
  bits.Stuff();
  return bits.Bytes();
}

// Fills the whole picture with copies of one macroblock. Intra blocks get the default DC level
// that DcPredictor falls back to, so every DC differential is 0: at quant 10, luma 57 and chroma
// (1024 + 5) / 11 = 93.
tagPicture UniformPicture(const CStreamWriter& writer, bool bPredicted, int quant,
                          eMacroblockKind kind) {
  tagPicture picture;
  picture.predicted = bPredicted;
  picture.quant = quant;
  tagMacroblock mb;
  mb.kind = kind;
  if (kind == eMacroblockKind::Intra) {
    int lumaLevel = (1024 + DcScaler(quant, true) / 2) / DcScaler(quant, true);
    int chromaLevel = (1024 + DcScaler(quant, false) / 2) / DcScaler(quant, false);
    for (int block = 0; block < 6; ++block) {
      mb.blocks[block].dcLevel = block < 4 ? lumaLevel : chromaLevel;
    }
  }
  picture.macroblocks.assign(
      static_cast<std::size_t>(writer.MacroblockColumns()) * writer.MacroblockRows(), mb);
  return picture;
}

}  // namespace Mpeg4AltTest
