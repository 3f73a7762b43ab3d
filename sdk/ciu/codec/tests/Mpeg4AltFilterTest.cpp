// The post filters of the two builds against scalar models of their rules, on random planes and on
// the worked lines, with one row per point where the SSE build's filter differs from the plain one.

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Mpeg4AltTestSupport.h"

namespace {

using namespace Mpeg4AltTest;

class Mpeg4AltFilterTest : public CMpeg4AltFixture {};

// A plane of width x height samples inside a buffer with 16 guard bytes on each side of every row
// and 5 guard rows above and below.
class CPlane {
 public:
  CPlane(int width, int height, uint8_t guard = 0xEE)
      : m_width(width), m_height(height), m_pitch(width + 32),
        m_bytes(static_cast<std::size_t>(m_pitch) * (height + 10), guard) {}
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Pitch() const { return m_pitch; }
  uint8_t* Data() { return m_bytes.data() + 5 * m_pitch + 16; }
  const uint8_t* Data() const { return m_bytes.data() + 5 * m_pitch + 16; }
  uint8_t& At(int x, int y) { return Data()[y * m_pitch + x]; }
  uint8_t At(int x, int y) const { return Data()[y * m_pitch + x]; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<int> Samples() const {
    std::vector<int> samples;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) samples.push_back(At(x, y));
    }
    return samples;
  }

 private:
  int m_width;
  int m_height;
  int m_pitch;
  std::vector<uint8_t> m_bytes;
};

// ---- The models, written from the two filters' rules, line by line on whole planes. ----

using tagLine = int[10];

int FlatPairs(const tagLine& s) {
  int count = 0;
  for (int k = 1; k < 8; ++k) count += std::abs(s[k] - s[k + 1]) <= 1;
  return count;
}

void Smooth(tagLine& s, int p0, int p9, int rounding) {
  static const int kWeights[9] = {1, 1, 2, 2, 4, 2, 2, 1, 1};
  auto p = [&](int m) { return m < 1 ? p0 : (m > 8 ? p9 : s[m]); };
  int result[9];
  for (int n = 1; n <= 8; ++n) {
    int sum = rounding;
    for (int k = -4; k <= 4; ++k) sum += kWeights[k + 4] * p(n + k);
    result[n] = sum >> 4;
  }
  for (int n = 1; n <= 8; ++n) s[n] = result[n];
}

// The plain rule: d = (s4 - s5) / 2; acts when d != 0, a0 d < 0 and |a0| < 8q.
void DefaultPlain(tagLine& s, int q) {
  int d = (s[4] - s[5]) / 2;
  int a0 = 2 * (s[3] - s[6]) - 5 * (s[4] - s[5]);
  int a1 = 2 * (s[1] - s[4]) - 5 * (s[2] - s[3]);
  int a2 = 2 * (s[5] - s[8]) - 5 * (s[6] - s[7]);
  if (d == 0 || static_cast<long>(a0) * d >= 0 || std::abs(a0) >= 8 * q) return;
  int c = (5 * std::max(0, std::abs(a0) - std::min(std::abs(a1), std::abs(a2))) + 32) >> 6;
  c = std::min(c, std::abs(d));
  int sign = d > 0 ? 1 : -1;
  s[4] -= sign * c;
  s[5] += sign * c;
}

// The SSE rule: limit |s4 - s5| >> 1; acts when |a0| < 8r and a0 < 0 exactly when s4 >= s5.
void DefaultSse(tagLine& s, int r) {
  int a0 = 2 * s[3] - 5 * s[4] + 5 * s[5] - 2 * s[6];
  int a1 = 2 * s[1] - 5 * s[2] + 5 * s[3] - 2 * s[4];
  int a2 = 2 * s[5] - 5 * s[6] + 5 * s[7] - 2 * s[8];
  int limit = std::abs(s[4] - s[5]) >> 1;
  if (!(std::abs(a0) < 8 * r && (a0 < 0) == (s[4] >= s[5]))) limit = 0;
  int c = std::clamp((5 * (std::abs(a0) - std::min(std::abs(a1), std::abs(a2))) + 32) >> 6, 0, limit);
  if (s[4] >= s[5]) {
    s[4] -= c;
    s[5] += c;
  } else {
    s[4] += c;
    s[5] -= c;
  }
}

struct tagPlaneModel {
  int width, height;
  std::vector<int> samples;
  int& At(int x, int y) { return samples[static_cast<std::size_t>(y) * width + x]; }
};

// Lines across the vertical edge at column x of rows y0..y0+count-1, or across the horizontal edge
// at row y of columns x0..x0+count-1.
void ReadVertical(tagPlaneModel& plane, int x, int y, tagLine& line) {
  for (int k = 0; k < 10; ++k) line[k] = plane.At(x - 5 + k, y);
}
void WriteVertical(tagPlaneModel& plane, int x, int y, const tagLine& line) {
  for (int k = 0; k < 10; ++k) plane.At(x - 5 + k, y) = line[k];
}
void ReadHorizontal(tagPlaneModel& plane, int x, int y, tagLine& line) {
  for (int k = 0; k < 10; ++k) line[k] = plane.At(x, y - 5 + k);
}
void WriteHorizontal(tagPlaneModel& plane, int x, int y, const tagLine& line) {
  for (int k = 0; k < 10; ++k) plane.At(x, y - 5 + k) = line[k];
}

std::vector<int> ModelPlain(const CPlane& source, int q) {
  tagPlaneModel plane{source.Width(), source.Height(), source.Samples()};
  for (int y0 = 0; y0 < plane.height; y0 += 4) {
    for (int x = 8; x <= plane.width - 8; x += 8) {
      tagLine lines[4];
      int flat = 0;
      for (int r = 0; r < 4; ++r) {
        ReadVertical(plane, x, y0 + r, lines[r]);
        flat += FlatPairs(lines[r]);
      }
      for (int r = 0; r < 4; ++r) {
        tagLine& s = lines[r];
        if (flat >= 16) {
          if (std::abs(lines[0][1] - lines[0][8]) >= 2 * q) break;
          Smooth(s, std::abs(s[0] - s[1]) < q ? s[0] : s[1], std::abs(s[9] - s[8]) < q ? s[9] : s[8], 8);
        } else {
          DefaultPlain(s, q);
        }
        WriteVertical(plane, x, y0 + r, s);
      }
    }
  }
  for (int y = 8; y <= plane.height - 8; y += 8) {
    for (int x0 = 0; x0 < plane.width; x0 += 8) {
      tagLine lines[8];
      int flat = 0;
      bool bSmall = true;
      for (int c = 0; c < 8; ++c) {
        ReadHorizontal(plane, x0 + c, y, lines[c]);
        flat += FlatPairs(lines[c]);
        bSmall = bSmall && std::abs(lines[c][1] - lines[c][8]) <= 2 * q;
      }
      if (flat > 32 && !bSmall) continue;
      for (int c = 0; c < 8; ++c) {
        tagLine& s = lines[c];
        if (flat > 32) {
          Smooth(s, std::abs(s[0] - s[1]) <= q ? s[0] : s[1], std::abs(s[9] - s[8]) <= q ? s[9] : s[8], 8);
        } else {
          DefaultPlain(s, q);
        }
        WriteHorizontal(plane, x0 + c, y, s);
      }
    }
  }
  return plane.samples;
}

// bS9FromSource false: the same rules with s9 of a horizontal edge read from the destination.
std::vector<int> ModelSse(const CPlane& source, int r, bool bS9FromSource = true) {
  tagPlaneModel plane{source.Width(), source.Height(), source.Samples()};
  tagPlaneModel original = plane;
  for (int y0 = 0; y0 < plane.height; y0 += 4) {
    for (int x = 8; x <= plane.width - 8; x += 8) {
      tagLine lines[4];
      int flat = 0;
      int spread = 0;
      for (int row = 0; row < 4; ++row) {
        ReadVertical(plane, x, y0 + row, lines[row]);
        flat += FlatPairs(lines[row]);
        spread += std::abs(lines[row][1] - lines[row][8]);
      }
      if (flat >= 16 && spread > 8 * r) continue;
      for (int row = 0; row < 4; ++row) {
        tagLine& s = lines[row];
        if (flat >= 16) {
          Smooth(s, std::abs(s[0] - s[1]) < r ? s[0] : s[1], std::abs(s[8] - s[9]) < r ? s[9] : s[8], 0);
        } else {
          DefaultSse(s, r);
        }
        WriteVertical(plane, x, y0 + row, s);
      }
    }
  }
  for (int y = 8; y <= plane.height - 8; y += 8) {
    for (int x0 = 0; x0 < plane.width; x0 += 8) {
      tagLine lines[8];
      int flat = 0;
      int spread = 0;
      for (int c = 0; c < 8; ++c) {
        ReadHorizontal(plane, x0 + c, y, lines[c]);
        if (bS9FromSource) {
          lines[c][9] = original.At(x0 + c, y + 4);  // s9: the source, before any filtering
        }
        flat += FlatPairs(lines[c]);
        spread += std::abs(lines[c][1] - lines[c][8]);
      }
      if (flat >= 32 && spread > 16 * r) continue;
      for (int c = 0; c < 8; ++c) {
        tagLine& s = lines[c];
        if (flat >= 32) {
          Smooth(s, std::abs(s[0] - s[1]) < r ? s[0] : s[1], std::abs(s[8] - s[9]) < r ? s[9] : s[8], 0);
        } else {
          DefaultSse(s, r);
        }
        for (int k = 0; k < 9; ++k) plane.At(x0 + c, y - 5 + k) = s[k];
      }
    }
  }
  return plane.samples;
}

// ---- Running the filters ----

enum class eFilter { Plain, Sse };

CPlane Filtered(eFilter filter, const CPlane& source, int threshold) {
  CPlane destination(source.Width(), source.Height());
  (filter == eFilter::Plain ? Mpeg4V2DeblockPlane : Mpeg4V2SseDeblockPlane)(
      source.Data(), destination.Data(), source.Width(), source.Height(), source.Pitch(), threshold);
  return destination;
}

// Random planes: noise, blocks of flat values with small steps and noise, and ramps.
CPlane RandomPlane(int width, int height, int kind, std::mt19937& random) {
  CPlane plane(width, height);
  std::vector<int> blockValues(static_cast<std::size_t>((width / 8 + 1) * (height / 8 + 1)));
  for (int& value : blockValues) value = std::uniform_int_distribution<int>(60, 80)(random);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int noise = std::uniform_int_distribution<int>(-1, 1)(random);
      int value;
      if (kind == 0) {
        value = std::uniform_int_distribution<int>(0, 255)(random);
      } else if (kind == 1) {
        value = blockValues[static_cast<std::size_t>((y / 8) * (width / 8 + 1) + x / 8)] + noise;
      } else {
        value = (x * 3 + y * 2) % 256 + noise * 3;
      }
      plane.At(x, y) = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
  }
  return plane;
}

TEST_F(Mpeg4AltFilterTest, EachFilterEqualsTheModelOfItsRulesOnRandomPlanes) {
  std::mt19937 random(250);
  const std::pair<int, int> kSizes[] = {{64, 48}, {48, 32}, {16, 16}, {8, 8}, {8, 24}, {24, 8}};
  for (auto size : kSizes) {
    for (int kind = 0; kind < 3; ++kind) {
      for (int threshold : {0, 1, 3, 7, 12, 31}) {
        CPlane source = RandomPlane(size.first, size.second, kind, random);
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) + " kind " +
                     std::to_string(kind) + " threshold " + std::to_string(threshold));
        CPlane plain = Filtered(eFilter::Plain, source, threshold);
        CPlane sse = Filtered(eFilter::Sse, source, threshold);
        EXPECT_EQ(plain.Samples(), ModelPlain(source, threshold));
        EXPECT_EQ(sse.Samples(), ModelSse(source, threshold));
        // Nothing outside the plane is written, planes 8 wide included.
        CPlane untouched(size.first, size.second);
        for (int y = 0; y < size.second; ++y) {
          for (int x = 0; x < size.first; ++x) untouched.At(x, y) = plain.At(x, y);
        }
        EXPECT_EQ(plain.Bytes(), untouched.Bytes());
        for (int y = 0; y < size.second; ++y) {
          for (int x = 0; x < size.first; ++x) untouched.At(x, y) = sse.At(x, y);
        }
        EXPECT_EQ(sse.Bytes(), untouched.Bytes());
      }
    }
  }
}

// A plane whose rows (or columns) all carry the line s0..s9 across the edge at 8; the remaining
// samples continue the line's ends.
CPlane LinePlane(bool bVertical, const std::vector<int>& line) {
  CPlane plane(bVertical ? 16 : 8, bVertical ? 8 : 16);
  for (int a = 0; a < 16; ++a) {
    int k = std::clamp(a - 3, 0, 9);
    for (int b = 0; b < 8; ++b) {
      (bVertical ? plane.At(a, b) : plane.At(b, a)) = static_cast<uint8_t>(line[k]);
    }
  }
  return plane;
}

std::vector<int> LineOf(const CPlane& plane, bool bVertical, int index = 0) {
  std::vector<int> line;
  for (int k = 1; k <= 8; ++k) {
    line.push_back(bVertical ? plane.At(k + 3, index) : plane.At(index, k + 3));
  }
  return line;
}

struct tagLineRow {
  const char* name;
  eFilter filter;
  bool bVertical;
  int threshold;  // q for the plain filter, r for the SSE filter
  std::vector<int> line;      // s0..s9
  std::vector<int> expected;  // s1..s8 after filtering
};

TEST_F(Mpeg4AltFilterTest, TheWorkedLinesFilterAsStated) {
  const std::vector<int> kRamp = {0, 0, 4, 8, 12, 30, 26, 22, 18, 18};
  const std::vector<int> kStep = {10, 10, 10, 10, 10, 20, 20, 20, 20, 20};
  const tagLineRow kRows[] = {
      {"plain default mode, q 8", eFilter::Plain, true, 8, kRamp, {0, 4, 8, 16, 26, 26, 22, 18}},
      {"SSE default mode, r 7", eFilter::Sse, true, 7, kRamp, {0, 4, 8, 16, 26, 26, 22, 18}},
      {"plain step, q 5: 2q is not above |s1 - s8|", eFilter::Plain, true, 5, kStep,
       {10, 10, 10, 10, 20, 20, 20, 20}},
      {"plain step, q 6", eFilter::Plain, true, 6, kStep, {11, 11, 13, 14, 16, 18, 19, 19}},
      {"SSE step, r 5: the sum 40 is at most 8r", eFilter::Sse, true, 5, kStep,
       {10, 11, 12, 13, 16, 17, 18, 19}},
      {"SSE step, r 4", eFilter::Sse, true, 4, kStep, {10, 10, 10, 10, 20, 20, 20, 20}},
      {"plain horizontal step, q 5: |s1 - s8| <= 2q", eFilter::Plain, false, 5, kStep,
       {11, 11, 13, 14, 16, 18, 19, 19}},
      {"SSE r 0: the default mode never acts", eFilter::Sse, true, 0, kRamp,
       {0, 4, 8, 12, 30, 26, 22, 18}},
      {"SSE r 0: smoothing where s1 equals s8, p0 = s1 and p9 = s8", eFilter::Sse, true, 0,
       {50, 9, 9, 9, 9, 12, 12, 12, 9, 60}, {9, 9, 9, 9, 10, 10, 10, 9}},
      {"plain q 0: nothing across a vertical edge", eFilter::Plain, true, 0,
       {50, 9, 9, 9, 9, 12, 12, 12, 9, 60}, {9, 9, 9, 9, 12, 12, 12, 9}},
      {"plain q 0 across a horizontal edge, s1 equal to s8", eFilter::Plain, false, 0,
       {50, 9, 9, 9, 9, 12, 12, 12, 9, 60}, {9, 9, 10, 10, 11, 11, 11, 10}},
  };
  for (const tagLineRow& row : kRows) {
    CPlane filtered = Filtered(row.filter, LinePlane(row.bVertical, row.line), row.threshold);
    for (int index = 0; index < 8; ++index) {
      EXPECT_EQ(LineOf(filtered, row.bVertical, index), row.expected) << row.name << " line " << index;
    }
  }
}

// One point of difference between the two filters: the same source, each filter's s1..s8 of one
// line.
struct tagDifferenceRow {
  const char* name;
  bool bVertical;
  int q;  // the plain filter's q; the SSE filter gets r = quantRound (q, or q - 1 when even)
  std::vector<std::vector<int>> lines;  // line k goes to rows (or columns) k, k + n, ...
  int lineIndex;                        // the line compared
  std::vector<int> plainLine;
  std::vector<int> sseLine;
};

TEST_F(Mpeg4AltFilterTest, EachDifferenceOfTheSseFilterShows) {
  const std::vector<int> kStep = {10, 10, 10, 10, 10, 20, 20, 20, 20, 20};
  const std::vector<int> kFlat = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  const std::vector<int> kEnd = {15, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  const tagDifferenceRow kRows[] = {
      // q 8 is r 7; |a0| = 59 lies between 8r and 8q.
      {"default mode: 8r against 8q", true, 8, {{0, 0, 4, 8, 12, 31, 26, 22, 18, 18}}, 0,
       {0, 4, 8, 16, 27, 26, 22, 18}, {0, 4, 8, 12, 31, 26, 22, 18}},
      // The first row is flat, the second spreads by 80: the plain filter tests the first row, the
      // SSE filter the sum over the segment's four rows against 8r.
      {"vertical DC test: the sum over 4 rows against the first row", true, 8,
       {kFlat, {10, 10, 10, 10, 11, 11, 11, 90, 90, 90}, kFlat, kFlat}, 1,
       {10, 10, 15, 21, 31, 41, 60, 70}, {10, 10, 10, 11, 11, 11, 90, 90}},
      // Exactly 32 flat pairs over the 8 columns of a horizontal group.
      {"horizontal mode: at least 32 against more than 32", false, 7,
       {{10, 10, 10, 10, 12, 14, 16, 16, 16, 16}}, 0, {10, 10, 10, 12, 14, 16, 16, 16},
       {10, 10, 11, 12, 13, 14, 15, 15}},
      // Two columns with |s1 - s8| = 7 above 2q, the sum over the group 14.
      {"horizontal DC test: the sum over 8 columns against every column", false, 3,
       {{10, 10, 10, 10, 10, 10, 10, 10, 17, 17}, kFlat, kFlat, kFlat}, 0,
       {10, 10, 10, 10, 10, 10, 10, 17}, {10, 10, 10, 10, 10, 11, 12, 14}},
      // |s0 - s1| = 5: below q 6 but not below r 5 across a vertical edge; at most q 5 but not
      // below r 5 across a horizontal edge.
      {"end samples across a vertical edge: q against r", true, 6, {kEnd}, 0,
       {12, 11, 11, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10, 10, 10}},
      {"end samples across a horizontal edge: <= q against < r", false, 5, {kEnd}, 0,
       {12, 11, 11, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10, 10, 10}},
      {"DC offset rounding: + 8 against truncated", true, 6, {kStep}, 0,
       {11, 11, 13, 14, 16, 18, 19, 19}, {10, 11, 12, 13, 16, 17, 18, 19}},
  };
  for (const tagDifferenceRow& row : kRows) {
    CPlane plane = LinePlane(row.bVertical, row.lines[0]);
    for (int index = 0; index < 8; ++index) {
      CPlane other = LinePlane(row.bVertical, row.lines[index % row.lines.size()]);
      for (int a = 0; a < 16; ++a) {
        if (row.bVertical) {
          plane.At(a, index) = other.At(a, index);
        } else {
          plane.At(index, a) = other.At(index, a);
        }
      }
    }
    int r = row.q % 2 == 1 ? row.q : row.q - 1;
    CPlane plain = Filtered(eFilter::Plain, plane, row.q);
    CPlane sse = Filtered(eFilter::Sse, plane, r);
    EXPECT_EQ(LineOf(plain, row.bVertical, row.lineIndex), row.plainLine) << row.name << " (plain)";
    EXPECT_EQ(LineOf(sse, row.bVertical, row.lineIndex), row.sseLine) << row.name << " (SSE)";
    EXPECT_EQ(plain.Samples(), ModelPlain(plane, row.q)) << row.name;
    EXPECT_EQ(sse.Samples(), ModelSse(plane, r)) << row.name;
  }
}

TEST_F(Mpeg4AltFilterTest, TheSseFilterTakesS9OfAHorizontalEdgeFromTheSource) {
  // The rules with s9 read after the vertical pass would filter some of these planes otherwise.
  std::mt19937 random(9);
  int differing = 0;
  for (int n = 0; n < 200; ++n) {
    CPlane plane = RandomPlane(32, 32, 1, random);
    for (int r : {3, 5, 7}) {
      std::vector<int> filtered = Filtered(eFilter::Sse, plane, r).Samples();
      ASSERT_EQ(filtered, ModelSse(plane, r, true));
      differing += filtered != ModelSse(plane, r, false);
    }
  }
  EXPECT_GT(differing, 0);
}

TEST_F(Mpeg4AltFilterTest, QuantisersSevenAndEightFilterAlikeInTheSseBuildOnly) {
  // Two decoders end on all-skipped pictures of quantisers 7 and 8 (their frames stay the same);
  // Emit of one raw picture then runs each build's filter with that picture's thresholds.
  CStreamWriter writer(64, 48);
  std::mt19937 random(77);
  CPlane luma = RandomPlane(64, 48, 1, random);
  for (eMpeg4AltBuild build : kBuilds) {
    std::vector<std::vector<uint8_t>> outputs;
    for (int quant : {7, 8}) {
      CDecoder decoder(build, 64, 48);
      Mpeg4AltConfigure(decoder.Instance(), 64, kMpeg4V2I420);
      decoder.Decode(writer.Container(UniformPicture(writer, true, quant, eMacroblockKind::Skip), false));
      std::vector<uint8_t> raw(decoder.RawBytes(), 128);
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) raw[static_cast<std::size_t>(y) * decoder.Core().pitch + x] = luma.At(x, y);
      }
      std::vector<uint8_t> output(64 * 48 * 3 / 2);
      Mpeg4AltEmit(decoder.Instance(), raw.data(), output.data());
      outputs.push_back(output);
    }
    if (build == MPEG4_ALT_SSE) {
      EXPECT_EQ(outputs[0], outputs[1]);
    } else {
      EXPECT_NE(outputs[0], outputs[1]);
    }
  }
}

}  // namespace
