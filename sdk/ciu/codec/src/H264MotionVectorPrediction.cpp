// Luma motion vector prediction of P slices (clause 8.4.1.3: the median and the directional 16x8
// and 8x16 rules; clause 8.4.1.1: P_Skip) on the block caches.

#include "H264PictureDecoding.h"

namespace {

// Predicts luma vectors from neighbouring 4x4 blocks in refCache and mvCache, which share one
// index with rows 8 entries apart. The 16x8, 8x16 and skip entry points first try their own
// shortcut and otherwise fall through to the median in H264PredictMv. Nothing is written to the
// decoder, so the caches must already hold the neighbours, including earlier partitions of the
// same macroblock.
constexpr int8_t kRefNotAvailable = -2;

// The sum less both extremes leaves the middle value: for 3, -1 and 7 it is 9 - (-1) - 7 = 3.
inline int32_t Median(int32_t a, int32_t b, int32_t c) {
  const int32_t lowest = a < b ? (a < c ? a : c) : (b < c ? b : c);
  const int32_t highest = a > b ? (a > c ? a : c) : (b > c ? b : c);
  return a + b + c - lowest - highest;
}

inline void TakeVector(const H264Decoder& d, int32_t entry, int32_t* pX, int32_t* pY) {
  *pX = d.mvCache[entry].x;
  *pY = d.mvCache[entry].y;
}

}  // namespace

void H264PredictMv(const H264Decoder* pDecoder, int32_t block, int32_t width, int32_t refIndex,
                   int32_t* pX, int32_t* pY) {
  const H264Decoder& d = *pDecoder;
  const int32_t entry = H264BlockCacheIndex[block];
  const int32_t left = entry - 1;
  const int32_t top = entry - 8;
  int32_t topRight = entry - 8 + width;
  // Blocks not decoded yet must also be marked -2 here, or their stale vectors would be used.
  if (d.refCache[topRight] == kRefNotAvailable) {
    topRight = entry - 9;  // the top-left neighbour stands in
  }
  const int32_t refLeft = d.refCache[left];
  const int32_t refTop = d.refCache[top];
  const int32_t refTopRight = d.refCache[topRight];
  const int32_t matches =
      (refLeft == refIndex ? 1 : 0) + (refTop == refIndex ? 1 : 0) + (refTopRight == refIndex ? 1 : 0);
  // A single neighbour with the same reference index wins outright; topRight may already be the
  // top-left entry.
  if (matches == 1) {
    TakeVector(d, refLeft == refIndex ? left : (refTop == refIndex ? top : topRight), pX, pY);
    return;
  }
  // With only the left neighbour available its vector is taken even though its reference differs;
  // a median would mix in the missing ones.
  if (matches == 0 && refTop == kRefNotAvailable && refTopRight == kRefNotAvailable &&
      refLeft != kRefNotAvailable) {
    TakeVector(d, left, pX, pY);
    return;
  }
  const H264MotionVector a = d.mvCache[left];
  const H264MotionVector b = d.mvCache[top];
  const H264MotionVector c = d.mvCache[topRight];
  *pX = Median(a.x, b.x, c.x);
  *pY = Median(a.y, b.y, c.y);
}

void H264PredictMv16x8(const H264Decoder* pDecoder, int32_t block, int32_t refIndex, int32_t* pX,
                       int32_t* pY) {
  const H264Decoder& d = *pDecoder;
  // Block 0 sits at entry 12, so 12 - 8 = 4 is above it; block 8 sits at 28, so 27 is to its left.
  const int32_t neighbour = block == 0 ? 4 : 27;  // above the upper, left of the lower partition
  if (d.refCache[neighbour] == refIndex) {
    TakeVector(d, neighbour, pX, pY);
    return;
  }
  H264PredictMv(pDecoder, block, 4, refIndex, pX, pY);
}

void H264PredictMv8x16(const H264Decoder* pDecoder, int32_t block, int32_t refIndex, int32_t* pX,
                       int32_t* pY) {
  const H264Decoder& d = *pDecoder;
  int32_t neighbour = 11;  // left of the left partition
  if (block != 0) {
    // Above-right of the right partition, or above-left where that is not available.
    neighbour = d.refCache[8] != kRefNotAvailable ? 8 : 5;
  }
  if (d.refCache[neighbour] == refIndex) {
    TakeVector(d, neighbour, pX, pY);
    return;
  }
  H264PredictMv(pDecoder, block, 2, refIndex, pX, pY);
}

void H264PredictSkipMv(const H264Decoder* pDecoder, int32_t* pX, int32_t* pY) {
  const H264Decoder& d = *pDecoder;
  // A missing left or upper neighbour, or one that is still on reference 0, forces the zero vector
  // before any median is tried.
  const bool bZero =
      d.refCache[11] == kRefNotAvailable || d.refCache[4] == kRefNotAvailable ||
      (d.refCache[4] == 0 && d.mvCache[4].x == 0 && d.mvCache[4].y == 0) ||
      (d.refCache[11] == 0 && d.mvCache[11].x == 0 && d.mvCache[11].y == 0);
  if (bZero) {
    *pX = 0;
    *pY = 0;
    return;
  }
  H264PredictMv(pDecoder, 0, 4, 0, pX, pY);
}
