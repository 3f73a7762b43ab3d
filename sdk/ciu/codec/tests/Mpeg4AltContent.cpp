/*
 * Makes up macroblock decisions for a stream writer to code, with no decoder involved.
 * RandomPicture draws each macroblock's kind, vectors and coefficients under the limits in
 * tagRandomOptions, while SceneSequence samples a synthetic moving image, transforms its intra
 * blocks and gives predicted macroblocks the vector of the pan. Both fill the picture with one
 * entry per macroblock of the writer's size. Draws come from a single generator in code order, so
 * adding, dropping or reordering one changes everything after it for a given seed.
 */
#include "Mpeg4AltContent.h"

#include <algorithm>
#include <cmath>

namespace Mpeg4AltTest {

namespace {

// Both ends are included, and lowest must not exceed highest; callers with computed upper limits
// clamp them with std::max for that reason.
int In(std::mt19937& random, int lowest, int highest) {
  return std::uniform_int_distribution<int>(lowest, highest)(random);
}

bool Chance(std::mt19937& random, int percent) { return In(random, 0, 99) < percent; }

// Quant 8 gives 16, 24 gives 32 and 25 gives 34.
int LumaScaler(int quant) {
  return quant <= 4 ? 8 : (quant <= 8 ? 2 * quant : (quant <= 24 ? quant + 8 : 2 * quant - 16));
}

// The division truncates: quant 8 gives 21 / 2 = 10.
int ChromaScaler(int quant) { return quant <= 4 ? 8 : (quant <= 24 ? (quant + 13) / 2 : quant - 6); }

// Coefficients of one coded block from scan position `first`, never past position 63.
std::vector<tagCoef> RandomCoefs(const tagRandomOptions& options, int first, std::mt19937& random) {
  std::vector<tagCoef> coefs;
  int position = first;
  int count = In(random, 1, std::max(1, options.coefsPerBlock));
  for (int i = 0; i < count && position < 64; ++i) {
    tagCoef coef;
    // The run counts the zeros before the coefficient, so limiting it to 63 - position keeps the
    // coefficient itself at 63 or below.
    coef.run = In(random, 0, std::min(4, 63 - position));
    int magnitude = In(random, 1, options.maxLevel);
    if (Chance(random, options.escapePercent)) {
      switch (In(random, 0, 2)) {
        case 0:  // a level beyond the run's codes: escape 1 (or 3)
          coef.run = std::min(coef.run, 1);
          // With maxEscapeLevel 30 the magnitude is 13 to 30; a limit under 13 still gives 13,
          // which keeps the range valid.
          magnitude = In(random, 13, std::max(13, std::min(40, options.maxEscapeLevel)));
          break;
        case 1:  // a run beyond the level's codes: escape 2 (or 3)
          // Near the block's end the run is cut: from position 50 it is at most 13, which puts the
          // coefficient at 63 and ends the loop.
          coef.run = std::min(63 - position, In(random, 27, 45));
          magnitude = 1;
          break;
        default:
          coef.code = eCoefCode::Escape3;
          magnitude = In(random, 1, options.maxEscapeLevel);
          break;
      }
    }
    coef.level = Chance(random, 50) ? -magnitude : magnitude;
    // From position 1 a run of 3 places the coefficient at 4, and the next one starts at 5.
    position += coef.run + 1;
    coefs.push_back(coef);
  }
  return coefs;
}

tagMacroblock RandomIntra(const tagRandomOptions& options, std::mt19937& random) {
  tagMacroblock mb;
  mb.kind = eMacroblockKind::Intra;
  mb.acPrediction = Chance(random, options.acPredictionPercent);
  for (int block = 0; block < 6; ++block) {
    int scaler = block < 4 ? LumaScaler(options.quant) : ChromaScaler(options.quant);
    // The twin's decoder keeps DC values in 0..2047.
    int highest = std::max(1, std::min(options.maxDcLevel, 2047 / scaler));
    // At quant 31 the luma scaler is 46, so the level stops at 2047 / 46 = 44 even if maxDcLevel
    // is 127.
    mb.blocks[block].dcLevel = In(random, 1, highest);
    if (!Chance(random, options.uncodedBlockPercent)) {
      // Scan position 0 is the DC value, held in dcLevel, so intra coefficients start at 1; inter
      // blocks start at 0.
      mb.blocks[block].coefs = RandomCoefs(options, 1, random);
    }
  }
  return mb;
}

int RandomComponent(const tagRandomOptions& options, std::mt19937& random, bool bWholeChroma) {
  if (bWholeChroma) {
    // A multiple of 4: full samples in luma and in chroma.
    return 4 * In(random, -options.maxVector / 4, options.maxVector / 4);
  }
  return In(random, -options.maxVector, options.maxVector);
}

}  // namespace

tagPicture RandomPicture(const CStreamWriter& writer, bool bPredicted,
                         const tagRandomOptions& options, std::mt19937& random) {
  tagPicture picture;
  picture.predicted = bPredicted;
  picture.quant = options.quant;
  int count = writer.MacroblockColumns() * writer.MacroblockRows();
  for (int i = 0; i < count; ++i) {
    if (!bPredicted) {
      picture.macroblocks.push_back(RandomIntra(options, random));
      continue;
    }
    // One draw splits three ways: with the defaults 0..19 is skipped, 20..29 intra and 30..99
    // inter.
    int kind = In(random, 0, 99);
    if (kind < options.skipPercent) {
      picture.macroblocks.push_back(tagMacroblock{});
      continue;
    }
    if (kind < options.skipPercent + options.intraPercent) {
      picture.macroblocks.push_back(RandomIntra(options, random));
      continue;
    }
    tagMacroblock mb;
    mb.kind = eMacroblockKind::Inter;
    // With bNoDiagonal exactly one component is forced whole, so half samples can occur in the
    // other direction only.
    bool bXWhole = options.bNoDiagonal && Chance(random, 50);
    bool bYWhole = options.bNoDiagonal && !bXWhole;
    mb.vectorX = RandomComponent(options, random, bXWhole);
    mb.vectorY = RandomComponent(options, random, bYWhole);
    for (tagBlockCoding& block : mb.blocks) {
      if (!Chance(random, options.uncodedBlockPercent)) {
        block.coefs = RandomCoefs(options, 0, random);
      }
    }
    picture.macroblocks.push_back(mb);
  }
  return picture;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// The scene: a pattern panning right by 1.5 samples per picture below a static band of 64 rows.
// Plane 0 is luma, 1 and 2 chroma (at half resolution).
double Scene(int plane, double x, double y, int picture) {
  int scale = plane == 0 ? 1 : 2;
  double sceneY = y * scale;
  double sceneX = x * scale + (sceneY >= 64 ? 1.5 * picture : 0.0);
  if (plane == 0) {
    // The terms can reach 110 + 55 + 50 + 25 = 240, so the upper clamp does take effect; the
    // lowest sum is 30.
    double disc = std::hypot(sceneX - 420, sceneY - 300) < 90 ? 50 : 0;
    return std::clamp(110 + 55 * std::sin(sceneX * 2 * kPi / 90) * std::cos(sceneY * 2 * kPi / 70) +
                          disc + 25 * std::sin((sceneX + sceneY) * 2 * kPi / 400),
                      16.0, 235.0);
  }
  double phase = plane == 1 ? 0 : 1.3;
  return 128 + 18 * std::sin(sceneX * 2 * kPi / 250 + phase) * std::cos(sceneY * 2 * kPi / 180);
}

// The intra coding of one 8x8 block of the scene: the DC level and the five lowest frequencies,
// quantised as H.263 does.
tagBlockCoding SceneBlock(int plane, int x0, int y0, int picture, int quant) {
  // Entries must stay in ascending scan order, because each run is measured from the previous
  // nonzero entry.
  static const struct {
    int u, v, scan;  // zigzag positions 1..5
  } kLow[] = {{1, 0, 1}, {0, 1, 2}, {0, 2, 3}, {1, 1, 4}, {2, 0, 5}};
  double samples[8][8];
  double sum = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      samples[y][x] = Scene(plane, x0 + x, y0 + y, picture);
      sum += samples[y][x];
    }
  }
  tagBlockCoding block;
  int scaler = plane == 0 ? LumaScaler(quant) : ChromaScaler(quant);
  // sum / 8 is the DC term of the 8x8 transform: a flat luma block of 128 gives 1024, and at quant
  // 8 the level 1024 / 16 = 64.
  block.dcLevel = static_cast<int>(std::lround(sum / 8 / scaler));
  int position = 0;
  for (const auto& frequency : kLow) {
    double f = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        f += samples[y][x] * std::cos((2 * x + 1) * frequency.u * kPi / 16) *
             std::cos((2 * y + 1) * frequency.v * kPi / 16);
      }
    }
    f *= (frequency.u == 0 ? std::sqrt(0.5) : 1.0) * (frequency.v == 0 ? std::sqrt(0.5) : 1.0) / 4;
    // The cast truncates toward zero: at quant 8 a value of 15 is dropped and 40 becomes level 2.
    int level = static_cast<int>(f / (2 * quant));
    if (level != 0) {
      // Nonzero levels at scan 1 and 4 get runs 0 and 2.
      block.coefs.push_back({frequency.scan - position - 1, level, eCoefCode::Shortest});
      position = frequency.scan;
    }
  }
  return block;
}

tagMacroblock SceneIntra(int mbX, int mbY, int picture, int quant) {
  tagMacroblock mb;
  mb.kind = eMacroblockKind::Intra;
  for (int block = 0; block < 4; ++block) {
    mb.blocks[block] = SceneBlock(0, 16 * mbX + 8 * (block & 1), 16 * mbY + 8 * (block >> 1),
                                  picture, quant);
  }
  mb.blocks[4] = SceneBlock(1, 8 * mbX, 8 * mbY, picture, quant);
  mb.blocks[5] = SceneBlock(2, 8 * mbX, 8 * mbY, picture, quant);
  return mb;
}

}  // namespace

std::vector<tagPicture> SceneSequence(const CStreamWriter& writer, int pictures, int quant,
                                      uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<tagPicture> sequence;
  const int mbCols = writer.MacroblockColumns();
  const int mbRows = writer.MacroblockRows();
  for (int n = 0; n < pictures; ++n) {
    tagPicture picture;
    picture.predicted = n > 0;
    picture.quant = quant;
    for (int mbY = 0; mbY < mbRows; ++mbY) {
      for (int mbX = 0; mbX < mbCols; ++mbX) {
        // The first picture makes no draw here; later ones code about 3 percent of macroblocks
        // intra, in the static band too.
        if (n == 0 || Chance(random, 3)) {
          picture.macroblocks.push_back(SceneIntra(mbX, mbY, n, quant));
          continue;
        }
        tagMacroblock mb;
        // Four macroblock rows are the 64 luma rows that Scene leaves unmoved, so the two limits
        // must change together.
        if (mbY < 4) {
          picture.macroblocks.push_back(mb);  // the static band: skipped
          continue;
        }
        mb.kind = eMacroblockKind::Inter;
        // Picture n shows at x the scene column x + 1.5n, which picture n - 1 showed at x + 1.5,
        // hence +3 half samples.
        mb.vectorX = 3;  // the pan: 1.5 samples
        // These residuals are random, not the scene minus its prediction. The last position
        // possible is 5 + 1 + 8 = 14, so no check against the block's end is needed.
        for (tagBlockCoding& block : mb.blocks) {
          if (Chance(random, 30)) {
            int level = In(random, 1, 3);
            block.coefs.push_back({In(random, 0, 5), Chance(random, 50) ? -level : level});
            if (Chance(random, 40)) {
              block.coefs.push_back({In(random, 0, 8), Chance(random, 50) ? -1 : 1});
            }
          }
        }
        picture.macroblocks.push_back(mb);
      }
    }
    sequence.push_back(std::move(picture));
  }
  return sequence;
}

}  // namespace Mpeg4AltTest
