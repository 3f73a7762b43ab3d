#pragma once

// The macroblock layer of the second MPEG-4 decoder, shared by its two builds: skip bits, the
// macroblock header, motion vectors and motion compensation, intra DC and AC prediction, the
// coefficient codes and their dequantisation. A build supplies, through TBuild:
//   kCoefScale            1 (plain: dequantised values) or 16 (SSE: units of 1/16)
//   LimitVector(v)        what becomes of a vector component outside -31..31
//   Idct(block, temp)     its inverse transform, on coefficients in its units
//   PutBlock, AddBlock    intra write and inter add of one 8x8 block
//   McTable()             its four motion compensation primitives
// Every coefficient, DC and prediction value is kept as a signed 16-bit number; sums and products
// are formed in 32 bits and wrap explicitly where they are stored, so no stream can reach
// undefined behaviour.

#include <cstdint>
#include <cstring>

#include "Mpeg4V2BitReader.h"
#include "Mpeg4V2Decoder.h"
#include "Mpeg4V2Tables.h"

namespace Mpeg4V2Macroblocks {

inline int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

inline int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

inline int32_t Median(int32_t a, int32_t b, int32_t c) {
  int32_t low = a < b ? a : b;
  int32_t high = a < b ? b : a;
  return c < low ? low : (c > high ? high : c);
}

// A motion state entry as a candidate vector: x from the low byte, y from bits 9-15.
inline int32_t CandidateX(uint16_t entry) { return static_cast<int8_t>(entry & 0xFF); }
inline int32_t CandidateY(uint16_t entry) { return static_cast<int16_t>(entry) >> 9; }

inline uint16_t VectorEntry(int32_t x, int32_t y) {
  return static_cast<uint16_t>((static_cast<uint32_t>(y) << 9) | 0x0100u |
                               (static_cast<uint32_t>(x) & 0xFFu));
}

template <class TBuild>
class CDecoder {
 public:
  CDecoder(Mpeg4V2Core& core, CMpeg4V2BitReader& reader) : m_core(core), m_reader(reader) {}

  // Decodes every macroblock of the picture into curFrame, predicting from refFrame.
  void DecodePicture() {
    const int32_t pitch = m_core.pitch;
    uint8_t* pLuma = m_core.curFrame.luma;
    uint8_t* pChroma = m_core.curFrame.chroma;
    const uint8_t* pRefLuma = m_core.refFrame.luma;
    const uint8_t* pRefChroma = m_core.refFrame.chroma;
    uint16_t* pEntry = m_core.mvState;
    for (int32_t row = 0; row < m_core.mbRows; ++row) {
      for (int32_t col = 0; col < m_core.mbCols; ++col) {
        m_blockDst[0] = pLuma;
        m_blockDst[1] = pLuma + 8;
        m_blockDst[2] = pLuma + 8 * pitch;
        m_blockDst[3] = pLuma + 8 * pitch + 8;
        m_blockDst[4] = pChroma;
        m_blockDst[5] = pChroma + pitch / 2;
        m_pRefLuma = pRefLuma;
        m_pRefChroma = pRefChroma;
        m_pEntry = pEntry;
        m_col = col;
        DecodeMacroblock();
        pLuma += 16;
        pChroma += 8;
        pRefLuma += 16;
        pRefChroma += 8;
        ++pEntry;
      }
      // The right border of this row and the left border of the next.
      pEntry += 2;
      pLuma += m_core.mbRowAdvance;
      pRefLuma += m_core.mbRowAdvance;
      pChroma += m_core.mbRowAdvance / 2;
      pRefChroma += m_core.mbRowAdvance / 2;
      uint8_t* pOldCur = m_core.predRowCur;
      m_core.predRowCur = m_core.predRowPrev;
      m_core.predRowPrev = pOldCur;
    }
  }

 private:
  void DecodeMacroblock() {
    if (m_core.predicted != 0 && (m_reader.Read(1) & 1) != 0) {
      // Skipped: vector (0, 0), a copy of the co-located blocks, no prediction records.
      *m_pEntry = 0x0100;
      Predict(0, 0);
      return;
    }
    if (DecodeHeader() == kMpeg4V2Intra) {
      DecodeIntra();
    } else {
      DecodeInter();
    }
  }

  uint8_t DecodeHeader() {
    uint32_t bits = m_reader.Peek(10);
    const Mpeg4V2McbpcCode& mcbpc = Mpeg4V2McbpcCodes[m_core.predicted != 0 ? 1 : 0][bits >> 6];
    const Mpeg4V2ShortCode& cbpy = Mpeg4V2CbpyCodes[(bits << mcbpc.length >> 4) & 63];
    m_reader.Skip(mcbpc.length + cbpy.length);
    uint32_t luma = mcbpc.type == kMpeg4V2Inter ? cbpy.value ^ 15u : cbpy.value;
    m_core.cbp = luma * 4 + mcbpc.cbpc;
    return mcbpc.type;
  }

  int32_t DecodeVectorComponent(int32_t a, int32_t b, int32_t c) {
    int32_t predictor = Median(a, b, c);
    uint32_t bits = m_reader.Peek(13);
    if ((bits & 0x1000) != 0) {
      m_reader.Skip(1);
      return predictor;
    }
    int32_t difference;
    const Mpeg4V2ShortCode& code = Mpeg4V2MotionCodes[bits >> 1];
    if (code.length == 0) {
      // No code: read as eight bits with the difference -7.
      m_reader.Skip(8);
      difference = -7;
    } else {
      m_reader.Skip(code.length);
      uint32_t signAndResidual = m_reader.Read(2);
      int32_t magnitude = 2 * (code.value - 1) + static_cast<int32_t>(signAndResidual & 1) + 1;
      difference = (signAndResidual & 2) != 0 ? -magnitude : magnitude;
    }
    return TBuild::LimitVector(predictor + difference);
  }

  // Writes the motion-compensated prediction of the macroblock for vector (x, y) in half samples.
  void Predict(int32_t x, int32_t y) {
    const int32_t pitch = m_core.pitch;
    const Mpeg4V2McFunction* pTable = TBuild::McTable();
    const uint8_t* pLumaSource = m_pRefLuma + (x >> 1) + (y >> 1) * pitch;
    pTable[2 * (y & 1) + (x & 1)](m_blockDst[0], pLumaSource, 8, 16, pitch);
    // Half the luma vector, quarter positions moved to the half-sample position.
    int32_t cx = (x >> 1) | (x & 1);
    int32_t cy = (y >> 1) | (y & 1);
    const uint8_t* pChromaSource = m_pRefChroma + (cx >> 1) + (cy >> 1) * pitch;
    pTable[2 * (cy & 1) + (cx & 1)](m_blockDst[4], pChromaSource, pitch / 2, 8, pitch);
  }

  void DecodeInter() {
    const int32_t stride = m_core.mbCols + 2;
    uint16_t left = m_pEntry[-1];
    uint16_t above = m_pEntry[-stride];
    uint16_t aboveRight = m_pEntry[-stride + 1];
    int32_t x = DecodeVectorComponent(CandidateX(left), CandidateX(above), CandidateX(aboveRight));
    int32_t y = DecodeVectorComponent(CandidateY(left), CandidateY(above), CandidateY(aboveRight));
    *m_pEntry = VectorEntry(x, y);
    Predict(x, y);
    if (m_core.cbp == 0) {
      return;
    }
    uint8_t* apDestinations[6];
    int32_t count = 0;
    for (int32_t block = 0; block < 6; ++block) {
      if ((m_core.cbp & (32u >> block)) != 0) {
        apDestinations[count++] = m_blockDst[block];
      }
    }
    std::memset(m_core.coefBlocks, 0, sizeof m_core.coefBlocks[0] * count);
    for (int32_t k = 0; k < count; ++k) {
      DecodeCoefs(Mpeg4V2InterCoefs, 0, Mpeg4V2Scans[0], m_core.coefBlocks[k]);
    }
    for (int32_t k = 0; k < count; ++k) {
      TBuild::Idct(m_core.coefBlocks[k], m_core.idctTemp);
      TBuild::AddBlock(m_core.coefBlocks[k], apDestinations[k], m_core.pitch);
    }
  }

  // The dequantised value of a level in the build's units (H.263 inverse quantisation).
  int16_t Dequantise(int32_t level) const {
    int32_t value = m_core.quantTwice * level + (level >= 0 ? m_core.quantRound : -m_core.quantRound);
    return Wrap16(value * TBuild::kCoefScale);
  }

  // Reads one block's run-level codes into pBlock (cleared by the caller) through the scan.
  void DecodeCoefs(const Mpeg4V2CoefTable& table, int32_t first, const uint8_t* pScan,
                   int16_t* pBlock) {
    int32_t position = first;
    for (;;) {
      int32_t last;
      int32_t run;
      int32_t level;
      const Mpeg4V2CoefCode& code = table.codes[m_reader.Peek(12)];
      if (code.level != 0) {
        ReadCode(code, last, run, level);
      } else {
        m_reader.Skip(code.length);
        uint32_t type = m_reader.Peek(2);
        if ((type & 2) == 0) {
          // Type 1: the level is offset by the largest level of the run.
          m_reader.Skip(1);
          ReadEscapedCode(table, last, run, level);
          int32_t magnitude = (level < 0 ? -level : level) + table.maxLevel[last][run & 63];
          level = level < 0 ? -magnitude : magnitude;
        } else if (type == 2) {
          // Type 2: the run is offset by the largest run of the level, plus one.
          m_reader.Skip(2);
          ReadEscapedCode(table, last, run, level);
          run += table.maxRun[last][(level < 0 ? -level : level) & 63] + 1;
        } else {
          // Type 3: last, 6-bit run, marker, 12-bit two's complement level, marker; the markers'
          // values are not checked.
          m_reader.Skip(2);
          uint32_t fields = m_reader.Read(21);
          last = static_cast<int32_t>(fields >> 20);
          run = static_cast<int32_t>((fields >> 14) & 63);
          level = static_cast<int32_t>((fields >> 1) & 0xFFF);
          level = level >= 2048 ? level - 4096 : level;
        }
      }
      position += run;
      // A run past the block's end wraps inside it; the block then ends.
      pBlock[pScan[position & 63]] = Dequantise(level);
      ++position;
      if (last != 0 || position >= 64) {
        return;
      }
    }
  }

  void ReadCode(const Mpeg4V2CoefCode& code, int32_t& last, int32_t& run, int32_t& level) {
    m_reader.Skip(code.length);
    bool bNegative = (m_reader.Read(1) & 1) != 0;
    last = code.last;
    run = code.run;
    level = bNegative ? -code.level : code.level;
  }

  // A code inside a type 1 or 2 escape: the escape code is not recognised there and reads as
  // last 1, run 47, level 63.
  void ReadEscapedCode(const Mpeg4V2CoefTable& table, int32_t& last, int32_t& run,
                       int32_t& level) {
    const Mpeg4V2CoefCode& code = table.codes[m_reader.Peek(12)];
    if (code.level != 0) {
      ReadCode(code, last, run, level);
      return;
    }
    ReadCode(Mpeg4V2CoefCode{code.length, 1, 47, 63}, last, run, level);
  }

  // AC prediction on values in the build's units: the quantised levels of the two values are
  // added and the sum dequantised again.
  int16_t PredictAc(int32_t decoded, int32_t neighbour) const {
    const int32_t round = m_core.quantRound * TBuild::kCoefScale;
    int32_t sum = (decoded - Sign(decoded) * round) + (neighbour - Sign(neighbour) * round);
    return Wrap16(sum + Sign(sum) * round);
  }

  const Mpeg4V2PredRecord* RecordIn(const uint8_t* pSlot, int32_t block) const {
    return reinterpret_cast<const Mpeg4V2PredRecord*>(pSlot + 32 * (5 - block));
  }

  void DecodeIntra() {
    *m_pEntry = 0;
    const int32_t stride = m_core.mbCols + 2;
    const bool bLeft = m_pEntry[-1] == 0;
    const bool bAbove = m_pEntry[-stride] == 0;
    const bool bAboveLeft = m_pEntry[-stride - 1] == 0;
    uint8_t* pOwn = m_core.predRowCur + 128 * m_col;
    const uint8_t* pLeft = bLeft ? pOwn - 128 : nullptr;
    const uint8_t* pAbove = bAbove ? m_core.predRowPrev + 128 * m_col : nullptr;
    const uint8_t* pAboveLeft = bAboveLeft ? m_core.predRowPrev + 128 * (m_col - 1) : nullptr;
    const Mpeg4V2PredRecord* pLuma = &m_core.defaultLumaRecord;
    const Mpeg4V2PredRecord* pChroma = &m_core.defaultChromaRecord;
    auto from = [this](const uint8_t* pSlot, int32_t block, const Mpeg4V2PredRecord* pDefault) {
      return pSlot != nullptr ? RecordIn(pSlot, block) : pDefault;
    };
    // Left, above and above-left records of each block.
    const Mpeg4V2PredRecord* const apNeighbours[6][3] = {
        {from(pLeft, 1, pLuma), from(pAbove, 2, pLuma), from(pAboveLeft, 3, pLuma)},
        {RecordIn(pOwn, 0), from(pAbove, 3, pLuma), from(pAbove, 2, pLuma)},
        {from(pLeft, 3, pLuma), RecordIn(pOwn, 0), from(pLeft, 1, pLuma)},
        {RecordIn(pOwn, 2), RecordIn(pOwn, 1), RecordIn(pOwn, 0)},
        {from(pLeft, 4, pChroma), from(pAbove, 4, pChroma), from(pAboveLeft, 4, pChroma)},
        {from(pLeft, 5, pChroma), from(pAbove, 5, pChroma), from(pAboveLeft, 5, pChroma)}};
    std::memset(m_core.coefBlocks, 0, sizeof m_core.coefBlocks);
    for (int32_t block = 0; block < 6; ++block) {
      DecodeIntraBlock(block, apNeighbours[block],
                       reinterpret_cast<Mpeg4V2PredRecord*>(pOwn + 32 * (5 - block)));
    }
    for (int32_t block = 0; block < 6; ++block) {
      TBuild::Idct(m_core.coefBlocks[block], m_core.idctTemp);
      TBuild::PutBlock(m_core.coefBlocks[block], m_blockDst[block], m_core.pitch);
    }
  }

  void DecodeIntraBlock(int32_t block, const Mpeg4V2PredRecord* const apNeighbours[3],
                        Mpeg4V2PredRecord* pOwn) {
    int16_t* pCoefs = m_core.coefBlocks[block];
    // DC size code, the block's AC prediction flag, then the differential.
    const Mpeg4V2ShortCode& sizeCode = Mpeg4V2DcSizeCodes[m_reader.Peek(7)];
    m_reader.Skip(sizeCode.length);
    uint32_t flag = m_reader.Read(1) & 1;
    int32_t size = sizeCode.value;
    int32_t differential = 0;
    if (size != 0) {
      auto value = static_cast<int32_t>(m_reader.Read(size));
      differential = (value >> (size - 1)) != 0 ? value : value - ((1 << size) - 1);
    }
    const Mpeg4V2PredRecord& left = *apNeighbours[0];
    const Mpeg4V2PredRecord& above = *apNeighbours[1];
    const Mpeg4V2PredRecord& corner = *apNeighbours[2];
    int32_t toLeft = corner.values[0] - left.values[0];
    int32_t toAbove = corner.values[0] - above.values[0];
    uint32_t fromAbove = (toLeft < 0 ? -toLeft : toLeft) < (toAbove < 0 ? -toAbove : toAbove);
    const Mpeg4V2PredRecord& predictor = fromAbove != 0 ? above : left;
    int16_t level = Wrap16(predictor.values[8] + differential);
    int32_t scaler = block < 4 ? m_core.dcScalerLuma : m_core.dcScalerChroma;
    int16_t dc = Wrap16(level * scaler * TBuild::kCoefScale);
    pCoefs[0] = dc;
    pOwn->values[0] = dc;
    pOwn->values[8] = level;
    uint32_t mode = flag + (flag & fromAbove);
    if ((m_core.cbp & (32u >> block)) != 0) {
      DecodeCoefs(Mpeg4V2IntraCoefs, 1, Mpeg4V2Scans[mode], pCoefs);
    }
    if (mode == 2) {
      for (int32_t i = 1; i < 8; ++i) {
        pCoefs[i] = PredictAc(pCoefs[i], above.values[i]);
      }
    } else if (mode == 1) {
      for (int32_t i = 1; i < 8; ++i) {
        pCoefs[8 * i] = PredictAc(pCoefs[8 * i], left.values[8 + i]);
      }
    }
    for (int32_t i = 1; i < 8; ++i) {
      pOwn->values[i] = pCoefs[i];
      pOwn->values[8 + i] = pCoefs[8 * i];
    }
  }

  Mpeg4V2Core& m_core;
  CMpeg4V2BitReader& m_reader;
  uint8_t* m_blockDst[6] = {};
  const uint8_t* m_pRefLuma = nullptr;
  const uint8_t* m_pRefChroma = nullptr;
  uint16_t* m_pEntry = nullptr;
  int32_t m_col = 0;
};

}  // namespace Mpeg4V2Macroblocks
