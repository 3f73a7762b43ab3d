// The plain build's post filter: the default and DC offset modes of the ISO/IEC 14496-2 Annex F
// deblocking filter across the 8x8 block edges of each plane, with this decoder's own decisions.
// Vertical edges first (strip by strip of 4 rows, copying the strip from the source), then the
// horizontal edges in place on the destination, so the horizontal pass sees the vertical one.

#include <cstdint>
#include <cstring>

#include "Mpeg4V2Decoder.h"

namespace {

// One line of ten samples s0..s9 across an edge (s4 | s5), read from the plane `step` bytes
// apart; the filter works on the copy and writes s1..s8 back.
struct tagLine {
  int32_t s[10];

  void Read(const uint8_t* pFirst, std::ptrdiff_t step) {
    for (int k = 0; k < 10; ++k) {
      s[k] = pFirst[k * step];
    }
  }
  void Write(uint8_t* pFirst, std::ptrdiff_t step) const {
    for (int k = 1; k < 9; ++k) {
      pFirst[k * step] = static_cast<uint8_t>(s[k]);
    }
  }
};

int32_t Abs(int32_t value) { return value < 0 ? -value : value; }

// Pairs (s1, s2) .. (s7, s8) that differ by at most 1.
int32_t FlatPairs(const tagLine& line) {
  int32_t count = 0;
  for (int k = 1; k < 8; ++k) {
    count += Abs(line.s[k] - line.s[k + 1]) <= 1 ? 1 : 0;
  }
  return count;
}

void DefaultMode(tagLine& line, int32_t q) {
  int32_t* s = line.s;
  int32_t d = (s[4] - s[5]) / 2;
  int32_t a0 = 2 * (s[3] - s[6]) - 5 * (s[4] - s[5]);
  // Acts only when d != 0, a0 and d have opposite signs and |a0| < 8q.
  if (d == 0 || a0 == 0 || (a0 < 0) == (d < 0) || Abs(a0) >= 8 * q) {
    return;
  }
  int32_t a1 = 2 * (s[1] - s[4]) - 5 * (s[2] - s[3]);
  int32_t a2 = 2 * (s[5] - s[8]) - 5 * (s[6] - s[7]);
  int32_t lower = Abs(a1) < Abs(a2) ? Abs(a1) : Abs(a2);
  int32_t excess = Abs(a0) - lower;
  int32_t c = (5 * (excess > 0 ? excess : 0) + 32) >> 6;
  c = c < Abs(d) ? c : Abs(d);
  int32_t signedC = d > 0 ? c : -c;
  s[4] -= signedC;
  s[5] += signedC;
}

// The 9-tap smoothing of s1..s8 from the old values, rounded, p0 and p9 standing in beyond them.
void DcOffsetMode(tagLine& line, int32_t p0, int32_t p9) {
  static const int32_t kWeights[9] = {1, 1, 2, 2, 4, 2, 2, 1, 1};
  int32_t p[18];
  for (int m = -4; m <= 13; ++m) {
    p[m + 4] = m < 1 ? p0 : (m > 8 ? p9 : line.s[m]);
  }
  for (int n = 1; n <= 8; ++n) {
    int32_t sum = 8;
    for (int k = -4; k <= 4; ++k) {
      sum += kWeights[k + 4] * p[n + k + 4];
    }
    line.s[n] = sum >> 4;
  }
}

// Copies a strip of 4 rows and filters its vertical edges, left to right, in the destination.
void FilterVerticalEdges(const uint8_t* pSource, uint8_t* pDestination, int32_t q,
                         int32_t planeWidth, int32_t pitch) {
  for (int r = 0; r < 4; ++r) {
    std::memcpy(pDestination + r * pitch, pSource + r * pitch, planeWidth);
  }
  // A plane 8 samples wide or less has no inner vertical edge.
  for (int32_t x = 8; x <= planeWidth - 8; x += 8) {
    tagLine lines[4];
    int32_t flat = 0;
    for (int r = 0; r < 4; ++r) {
      lines[r].Read(pDestination + r * pitch + x - 5, 1);
      flat += FlatPairs(lines[r]);
    }
    if (flat >= 16) {
      if (Abs(lines[0].s[1] - lines[0].s[8]) >= 2 * q) {
        continue;
      }
      for (tagLine& line : lines) {
        const int32_t* s = line.s;
        DcOffsetMode(line, Abs(s[0] - s[1]) < q ? s[0] : s[1], Abs(s[9] - s[8]) < q ? s[9] : s[8]);
      }
    } else {
      for (tagLine& line : lines) {
        DefaultMode(line, q);
      }
    }
    for (int r = 0; r < 4; ++r) {
      lines[r].Write(pDestination + r * pitch + x - 5, 1);
    }
  }
}

// Filters the horizontal edge above row pBelow (its first row) in place, 8 columns at a time.
void FilterHorizontalEdge(uint8_t* pBelow, int32_t planeWidth, int32_t pitch, int32_t q) {
  for (int32_t x = 0; x < planeWidth; x += 8) {
    uint8_t* pFirst = pBelow + x - 5 * pitch;
    tagLine lines[8];
    int32_t flat = 0;
    bool bSmall = true;
    for (int c = 0; c < 8; ++c) {
      lines[c].Read(pFirst + c, pitch);
      flat += FlatPairs(lines[c]);
      bSmall = bSmall && Abs(lines[c].s[1] - lines[c].s[8]) <= 2 * q;
    }
    if (flat > 32) {
      if (!bSmall) {
        continue;
      }
      for (tagLine& line : lines) {
        const int32_t* s = line.s;
        DcOffsetMode(line, Abs(s[0] - s[1]) <= q ? s[0] : s[1], Abs(s[9] - s[8]) <= q ? s[9] : s[8]);
      }
    } else {
      for (tagLine& line : lines) {
        DefaultMode(line, q);
      }
    }
    for (int c = 0; c < 8; ++c) {
      lines[c].Write(pFirst + c, pitch);
    }
  }
}

}  // namespace

void Mpeg4V2DeblockPlane(const uint8_t* pSource, uint8_t* pDestination, int32_t planeWidth,
                         int32_t planeHeight, int32_t pitch, int32_t q) {
  for (int32_t y = 0; y < planeHeight; y += 4) {
    FilterVerticalEdges(pSource + y * pitch, pDestination + y * pitch, q, planeWidth, pitch);
  }
  for (int32_t y = 8; y <= planeHeight - 8; y += 8) {
    FilterHorizontalEdge(pDestination + y * pitch, planeWidth, pitch, q);
  }
}

void Mpeg4V2Deblock(const Mpeg4V2Planes& source, const Mpeg4V2Frame& destination, int32_t width,
                    int32_t height, int32_t q) {
  const int32_t pitch = source.pitch;
  Mpeg4V2DeblockPlane(source.luma, destination.luma, width, height, pitch, q);
  Mpeg4V2DeblockPlane(source.chroma, destination.chroma, width / 2, height / 2, pitch, q);
  Mpeg4V2DeblockPlane(source.chroma + pitch / 2, destination.chroma + pitch / 2, width / 2,
                      height / 2, pitch, q);
}
