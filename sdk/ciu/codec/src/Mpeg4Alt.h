#pragma once

// The second MPEG-4 decoder (codec type 2) as its callers reach it: creation in the build the
// processor supports, and the four operations through the slots below the instance. The decoder
// reads the library's own picture container (a header word with the picture's type and length,
// then a bit stream of MPEG-4 Part 2 and H.263 macroblocks) and delivers each picture post-filtered
// in one of six pixel formats, or raw.
//
// An instance serves one thread at a time; instances share only constant tables.

#include <cstddef>
#include <cstdint>

// The two builds of the decoder.
enum eMpeg4AltBuild : int32_t {
  MPEG4_ALT_PLAIN = 0,  // portable C++
  MPEG4_ALT_SSE = 1,    // SSE2 intrinsics, with its own results where they are defined to differ
};

// The build Mpeg4AltCreate takes: the SSE build when the processor reports SSE (CPUID leaf 1, EDX
// bit 25), else the plain build; or the build a test forced.
eMpeg4AltBuild Mpeg4AltChosenBuild();

// Makes a decoder for width x height (rounded up to multiples of 16, at most 4,080 each way) in
// the chosen build and stores its four operations in the 32 bytes below the instance. With a null
// work area the decoder allocates its own block; a caller's work area must hold
// Mpeg4AltWorkAreaBytes bytes and then contains the instance and its operations. Returns null for
// sizes the decoder cannot hold or when its block cannot be allocated; nothing is written then.
void* Mpeg4AltCreate(int32_t width, int32_t height, void* pWorkArea);

// The bytes a caller's work area needs for either build (0 for sizes neither takes).
std::size_t Mpeg4AltWorkAreaBytes(int32_t width, int32_t height);

// Operation 0: chooses the output format (format word: bits 0-2 bytes per pixel, bits 8-10 the
// index 1 to 6) and row pitch (negative: bottom-up). A format without a converter, a pitch that
// does not fit 16 bits or is narrower than a row, and a negative pitch for planar output are
// refused and the current format stays. Returns the instance.
void* Mpeg4AltConfigure(void* pInstance, int32_t pitch, uint32_t format);

// Decodes one picture of `size` bytes and delivers it to pOutput (null: decode only) in the
// configured format, post-filtered unless flags bit 0 is set, or raw with flags bit 1. Only the
// picture's stated length is read, and a picture whose header states more bytes than `size`, or a
// size below 4, is refused with 0 and changes nothing. Otherwise returns the build's result: the
// stated length (8 for a fill picture in the plain build).
uint32_t Mpeg4AltDecode(void* pInstance, const uint8_t* pData, std::size_t size, void* pOutput,
                        uint32_t flags);

// Operation 2: post-filters a raw picture handed out by the last decode and converts it into
// pOutput; nothing for a null output.
void Mpeg4AltEmit(void* pInstance, const uint8_t* pRaw, void* pOutput);

// Operation 3: frees the instance's own block (a caller's work area is left alone).
void Mpeg4AltRelease(void* pInstance);

namespace Mpeg4AltTesting {

// Makes Mpeg4AltCreate take `build` whatever the processor reports. For tests only: on x86-64
// the processor always reports SSE, and the plain build would never run.
void ForceBuild(eMpeg4AltBuild build);

// Returns the choice to the processor's flags.
void ClearForcedBuild();

}  // namespace Mpeg4AltTesting
