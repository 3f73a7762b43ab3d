#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCodecProbe.h"
#include "CG711LawDetector.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

namespace MP4Play {

// Decodes the audio frames of one port with libavcodec and brings every codec to one output
// format: 16-bit interleaved stereo at 48 kHz, which the sound device is opened with. The codec is
// probed per frame (CCodecProbe) and the decoder is reopened only when it changes. Runs on the
// port's thread only.
class CAudioDecoder {
 public:
  static constexpr int kOutputRate = 48000;
  static constexpr int kOutputChannels = 2;

  CAudioDecoder();
  ~CAudioDecoder();
  CAudioDecoder(const CAudioDecoder&) = delete;
  CAudioDecoder& operator=(const CAudioDecoder&) = delete;

  // Decodes the body of one audio frame (everything behind the 18-byte frame header) and appends
  // the samples to `pcm`. False when nothing could be decoded.
  bool Decode(uint8_t codecByte, const uint8_t* pBody, std::size_t size, std::vector<int16_t>& pcm);
  // The codec of the last frame decoded (Unknown before the first).
  eAudioCodec Codec() const { return m_eCodec; }
  AVCodecID CodecId() const { return m_eCodecId; }
  void Reset();

 private:
  bool Prepare(AVCodecID codecId, int bitsPerSample, int blockAlign);
  bool Resample(const AVFrame* pFrame, std::vector<int16_t>& pcm);
  void Close();

  AVCodecContext* m_pContext = nullptr;
  AVPacket* m_pPacket = nullptr;
  AVFrame* m_pFrame = nullptr;
  SwrContext* m_pResampler = nullptr;
  AVCodecID m_eCodecId = AV_CODEC_ID_NONE;
  int m_iBitsPerSample = 0;
  int m_iBlockAlign = 0;
  eAudioCodec m_eCodec = eAudioCodec::Unknown;
  // Input format the resampler was set up for.
  int m_iResamplerRate = 0;
  int m_iResamplerFormat = -1;
  AVChannelLayout m_resamplerLayout{};
  CG711LawDetector m_lawDetector;
};

}  // namespace MP4Play
