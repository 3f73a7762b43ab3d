#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CAudioDecoder.h"
#include "CTestMedia.h"

namespace {

using MP4Play::CAudioDecoder;
using MP4Play::eAudioCodec;

struct Measured {
  std::size_t frames = 0;  // stereo sample pairs
  double frequencyHz = 0;
  double rms = 0;
};

// Frequency by zero crossings and RMS of the left channel, leaving out the first 150 ms, where
// decoders (AAC starts with a priming delay) and the resampler settle.
Measured Measure(const std::vector<int16_t>& pcm) {
  Measured m;
  m.frames = pcm.size() / 2;
  const std::size_t skip = CAudioDecoder::kOutputRate * 15 / 100;
  if (m.frames <= skip + 1) return m;
  int crossings = 0;
  double sum = 0;
  for (std::size_t i = skip + 1; i < m.frames; ++i) {
    const int16_t previous = pcm[2 * (i - 1)];
    const int16_t current = pcm[2 * i];
    if ((previous < 0) != (current < 0)) ++crossings;
    sum += static_cast<double>(current) * current;
  }
  const double seconds = static_cast<double>(m.frames - skip - 1) / CAudioDecoder::kOutputRate;
  m.frequencyHz = crossings / 2.0 / seconds;
  m.rms = std::sqrt(sum / static_cast<double>(m.frames - skip - 1));
  return m;
}

struct Case {
  const char* pszName;
  uint8_t codecByte;
  std::vector<std::vector<uint8_t>> frames;
  eAudioCodec codec;
  AVCodecID codecId;
  int sampleRate;
};

TEST(AudioDecoder, EveryVoiceCodecComesOutAsTheToneThatWentIn) {
  constexpr int kAmplitude = 8000;
  const auto tone8k = TestMedia::Tone(8000, 440.0, 8000, kAmplitude);
  const auto tone16k = TestMedia::Tone(16000, 440.0, 16000, kAmplitude);
  auto withVoiceHeader = TestMedia::EncodeImaAdpcm(tone8k);
  for (std::size_t i = 0; i < withVoiceHeader.size(); ++i) {
    const uint8_t header[4] = {0x00, 0x01, 82, static_cast<uint8_t>(i)};
    withVoiceHeader[i].insert(withVoiceHeader[i].begin(), header, header + 4);
  }
  const Case cases[] = {
      {"G.711 A-law, P2P frames", 1, TestMedia::EncodeVoice("pcm_alaw", tone8k, 320),
       eAudioCodec::G711, AV_CODEC_ID_PCM_ALAW, 8000},
      {"G.711 mu-law, P2P frames", 1, TestMedia::EncodeVoice("pcm_mulaw", tone8k, 320),
       eAudioCodec::G711, AV_CODEC_ID_PCM_MULAW, 8000},
      {"G.726 24 kbit/s device frames", 2, TestMedia::EncodeVoice("g726le", tone8k, 320, 3),
       eAudioCodec::G726, AV_CODEC_ID_ADPCM_G726LE, 8000},
      {"G.726 32 kbit/s device frames", 2, TestMedia::EncodeVoice("g726le", tone8k, 320, 4),
       eAudioCodec::G726, AV_CODEC_ID_ADPCM_G726LE, 8000},
      {"IMA ADPCM blocks", 6, TestMedia::EncodeImaAdpcm(tone8k), eAudioCodec::ImaAdpcm,
       AV_CODEC_ID_ADPCM_IMA_WAV, 8000},
      {"IMA ADPCM behind voice frame headers", 6, withVoiceHeader, eAudioCodec::ImaAdpcm,
       AV_CODEC_ID_ADPCM_IMA_WAV, 8000},
      {"AAC in ADTS", 1, TestMedia::EncodeAacAdts(tone16k, 16000), eAudioCodec::Aac,
       AV_CODEC_ID_AAC, 16000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    ASSERT_GT(c.frames.size(), 10u);
    CAudioDecoder decoder;
    std::vector<int16_t> pcm;
    std::size_t inputSamples = 0;
    for (const auto& frame : c.frames) {
      decoder.Decode(c.codecByte, frame.data(), frame.size(), pcm);
    }
    EXPECT_EQ(c.codec, decoder.Codec());
    EXPECT_EQ(c.codecId, decoder.CodecId());
    inputSamples = static_cast<std::size_t>(c.sampleRate);  // one second of tone
    const Measured m = Measure(pcm);
    // About one second at 48 kHz (encoders and the resampler hold back a little).
    EXPECT_GT(m.frames, inputSamples * CAudioDecoder::kOutputRate / c.sampleRate * 8 / 10);
    EXPECT_LT(m.frames, inputSamples * CAudioDecoder::kOutputRate / c.sampleRate * 11 / 10);
    EXPECT_NEAR(440.0, m.frequencyHz, 25.0);
    EXPECT_NEAR(kAmplitude / std::sqrt(2.0), m.rms, kAmplitude * 0.2);
  }
}

TEST(AudioDecoder, NothingToDecodeIsRefused) {
  CAudioDecoder decoder;
  std::vector<int16_t> pcm;
  const uint8_t voiceHeaderOnly[6] = {0x00, 0x01, 0x01, 0x00, 0x00, 0x00};
  EXPECT_FALSE(decoder.Decode(1, voiceHeaderOnly, 0, pcm));
  const uint8_t shortIma[3] = {1, 2, 3};
  EXPECT_FALSE(decoder.Decode(6, shortIma, sizeof(shortIma), pcm));
  EXPECT_TRUE(pcm.empty());
}

TEST(G711LawDetector, TellsTheLawsApartOnQuietAndLoudSound) {
  for (int amplitude : {200, 3000, 20000}) {
    SCOPED_TRACE(amplitude);
    const auto tone = TestMedia::Tone(3200, 300.0, 8000, amplitude);
    for (bool isMuLaw : {false, true}) {
      const auto frames = TestMedia::EncodeVoice(isMuLaw ? "pcm_mulaw" : "pcm_alaw", tone, 320);
      MP4Play::CG711LawDetector detector;
      for (const auto& frame : frames) detector.Observe(frame.data(), frame.size());
      EXPECT_TRUE(detector.IsDecided());
      EXPECT_EQ(isMuLaw, detector.IsMuLaw());
    }
  }
}

}  // namespace
