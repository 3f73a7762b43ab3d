#pragma once

// The virtual device's sound: a tone per look (a multiple of 25 Hz, so that one period fits a 40 ms
// frame exactly) that beeps for the first 320 ms of every second of wall-clock time, coded as G.711
// A-law or IMA ADPCM. Every frame is a function of its time alone, so live and recorded audio of
// the same time are the same bytes and any frame can be made without the ones before it.

#include <cstdint>

#include "MediaSourceSettings.h"

namespace DeviceSimMedia {

class CAudioFrameSynth {
 public:
  // The PCM sample (8 kHz) with that number since 1970.
  static int16_t SampleAt(uint32_t dwLook, uint64_t qwSampleIndex);
  // The tone's frequency for a look, Hz.
  static uint32_t ToneHz(uint32_t dwLook);
  // Codes the 40 ms frame that starts at qwTimeMs into pbyOut (room for kG711FrameBytes); the
  // number of bytes, 0 for eAudioCodec::None.
  static uint32_t EncodeFrame(eAudioCodec eCodec, uint32_t dwLook, uint64_t qwTimeMs,
                              uint8_t* pbyOut);
  // The frame's codec byte and payload size for a codec; 0 for none.
  static uint8_t CodecByte(eAudioCodec eCodec);
  static uint32_t PayloadBytes(eAudioCodec eCodec);

  // ITU-T G.711 A-law of one 16-bit sample.
  static uint8_t LinearToALaw(int16_t nSample);
};

}  // namespace DeviceSimMedia
