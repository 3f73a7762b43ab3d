#pragma once

// Macroblock decisions for the second MPEG-4 decoder's tests and benchmark: random pictures over
// the whole syntax, and a moving scene whose decisions follow its content.

#include <cstdint>
#include <random>
#include <vector>

#include "Mpeg4AltStreamWriter.h"

namespace Mpeg4AltTest {

struct tagRandomOptions {
  int quant = 8;
  int maxLevel = 6;           // |AC level| of the short codes
  int coefsPerBlock = 4;      // at most, per coded block
  int escapePercent = 10;     // coefficients forced through an escape (1, 2 or 3 in turn)
  int maxEscapeLevel = 30;    // |level| of escape 3 coefficients
  int acPredictionPercent = 50;
  int maxDcLevel = 127;       // intra DC levels stay in 1..maxDcLevel (x scaler <= 2047 for the twin)
  int skipPercent = 20;       // predicted pictures: skipped, intra; the rest inter
  int intraPercent = 10;
  int maxVector = 31;         // |vector component| in half samples
  bool bNoDiagonal = false;   // no luma or chroma vector with half samples in both directions
  int uncodedBlockPercent = 40;
};

// A picture of random decisions, intra or predicted, for a writer's size.
tagPicture RandomPicture(const CStreamWriter& writer, bool bPredicted,
                         const tagRandomOptions& options, std::mt19937& random);

// Decisions that code a moving scene: a textured pattern panning right by 1.5 samples per picture
// under a static band at the top, the first picture intra, then predicted pictures whose
// macroblocks follow the pan (skipped in the band, a few intra ones, sparse residuals).
std::vector<tagPicture> SceneSequence(const CStreamWriter& writer, int pictures, int quant,
                                      uint32_t seed);

}  // namespace Mpeg4AltTest
