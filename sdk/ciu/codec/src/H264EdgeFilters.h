#pragma once

// The eight edge filters of H.264 deblocking (clause 8.7.2) on 8-bit samples, with the thresholds
// alpha and beta and the clipping bounds as arguments; the deblocking pass derives them from the
// boundary strengths and quantisers of each edge.
//
// pix addresses q0 of the first line across the edge; p0..p3 lie before the edge, q0..q3 from it.
// A horizontal edge (samples above and below) has p_i at -(i + 1) strides and q_i at +i strides,
// and its lines are one byte apart; a vertical edge (samples left and right) has p_i at -(i + 1)
// bytes and q_i at +i, and its lines are one stride apart. Luma edges have 16 lines, chroma edges
// 8. A line is filtered only when |p0 - q0| < alpha, |p1 - p0| < beta and |q1 - q0| < beta, all
// from its unfiltered samples.

#include <cstdint>

// Boundary strength below 4. bounds[k] serves lines 4k..4k+3 (luma) or 2k, 2k+1 (chroma): for
// luma it is tC0, a negative value leaving its lines alone; for chroma it is the clipping bound tC
// itself (tC0 + 1), 0 or below leaving its lines alone. Luma changes at most p1..q1, chroma p0 and
// q0.
using H264EdgeFilterFunction = void (*)(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta,
                                        const int8_t* pBounds);
// Boundary strength 4: luma changes at most p2..q2, chroma p0 and q0.
using H264StrongEdgeFilterFunction = void (*)(uint8_t* pPix, int32_t stride, int32_t alpha,
                                              int32_t beta);

void LumaHorizontalEdgeFilter(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta,
                              const int8_t* pBounds);
void LumaVerticalEdgeFilter(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta,
                            const int8_t* pBounds);
void ChromaHorizontalEdgeFilter(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta,
                                const int8_t* pBounds);
void ChromaVerticalEdgeFilter(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta,
                              const int8_t* pBounds);
void LumaHorizontalEdgeFilterStrong(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta);
void LumaVerticalEdgeFilterStrong(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta);
void ChromaHorizontalEdgeFilterStrong(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta);
void ChromaVerticalEdgeFilterStrong(uint8_t* pPix, int32_t stride, int32_t alpha, int32_t beta);

// The filters of a decoder instance, chosen once at creation: entries 0 to 3 the filters for
// strengths below 4 (luma horizontal, luma vertical, chroma horizontal, chroma vertical), entries
// 4 to 7 the strength-4 filters in the same order.
struct H264EdgeFilters {
  H264EdgeFilterFunction normal[4];
  H264StrongEdgeFilterFunction strong[4];
};

// The portable set, installed below the SSE2 level.
H264EdgeFilters H264PortableEdgeFilters();

// The vector set, installed at the SSE2 level: the kernels below in place of every filter but the
// luma strength-4 ones, which stay portable. Alpha and beta must be at least 1 (an edge with 0
// filters nothing and is not passed on).
H264EdgeFilters H264VectorEdgeFilters();

// The vector kernels, SSE2 in unsigned 8-bit lanes. Each stores every sample of its write
// footprint, changed or not, and gives the samples of the matching portable filter for alpha and
// beta of 1 to 255. pQ0 and the pitch need no alignment.
//
// Luma, horizontal edge, bS 1 to 3, eight columns: tC0 entry 0 for columns 0 to 3, entry 1 for 4
// to 7 (negative: left alone). Reads rows -3 to +2, writes rows -2 to +1.
void H264FilterLumaEdgeVectorH8(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                const int8_t* pTc0);
// Luma, vertical edge, bS 1 to 3, 16 lines: entry k for lines 4k to 4k + 3. Reads columns -4 to
// +3, writes -2 to +1.
void H264FilterLumaEdgeVectorV(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                               const int8_t* pTc0);
// Chroma, bS 1 to 3, eight lines: the unsigned bound tC (tC0 + 1; 0 leaves the lines alone) of
// entry k for lines 2k and 2k + 1. Read p1 to q1, write p0 and q0 (the vertical kernel stores p1
// and q1 unchanged).
void H264FilterChromaEdgeVectorH(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                 const uint8_t* pTc);
void H264FilterChromaEdgeVectorV(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta,
                                 const uint8_t* pTc);
// Chroma, bS 4, eight lines, the same footprints.
void H264FilterChromaEdgeVectorHBs4(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta);
void H264FilterChromaEdgeVectorVBs4(uint8_t* pQ0, int32_t pitch, int32_t alpha, int32_t beta);
