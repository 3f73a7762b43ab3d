#pragma once

// The codec byte (offset 13 of the frame header) and the audio framing of the virtual device's
// streams. The values are the ones the suite's readers agree on:
// - Video is H.264 (Annex B, SPS and PPS in front of every key frame) behind the 22-byte extended
//   header with codec 4: the live stream's raw callback skips 22 bytes for codec 4, the
//   stream-to-AVI writer takes codec 4 as H.264 behind 22 bytes, and the desktop's P2P listener
//   writes codec 4 the same way. (Codec 3 is read as 22 bytes by one reader and 18 by another, so
//   it is not used.)
// - Audio frames carry the 18-byte header: G.711 A-law (320 bytes per 40 ms, as the P2P listener
//   frames its audio) and IMA ADPCM (164-byte frames of 320 samples, which the AVI writer decodes)
//   with the suite's codec values of MediaStreamFormat.h.

#include <cstdint>

#include "MediaStreamFormat.h"

namespace DeviceSimMedia {

inline constexpr uint8_t kCodecH264 = MediaStreamFormat::kCodecH264;
inline constexpr uint8_t kCodecAudioG711ALaw = MediaStreamFormat::kCodecG711ALaw;
inline constexpr uint8_t kCodecAudioImaAdpcm = MediaStreamFormat::kCodecImaAdpcm;

inline constexpr uint32_t kAudioSampleRate = 8000;
inline constexpr uint32_t kAudioFrameSamples = 320;  // 40 ms at 8 kHz
inline constexpr uint32_t kAudioFrameMs = 40;
inline constexpr uint32_t kG711FrameBytes = kAudioFrameSamples;  // one byte a sample
// A 4-byte block header (16-bit predictor, step index, reserved byte) and 320 samples of 4 bits.
inline constexpr uint32_t kImaAdpcmFrameBytes = 4 + kAudioFrameSamples / 2;

// The 90 kHz time stamp of a frame: its wall-clock time in milliseconds times 90, modulo 2^32.
inline constexpr uint32_t TimeStamp90kHz(uint64_t qwTimeMs) {
  return static_cast<uint32_t>(qwTimeMs * 90u);
}

}  // namespace DeviceSimMedia
