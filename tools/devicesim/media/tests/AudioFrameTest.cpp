#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "CAudioFrameSynth.h"
#include "CLiveMediaSource.h"
#include "MediaCodecValues.h"
#include "MediaTestSupport.h"

namespace {

using namespace DeviceSimMedia;

constexpr uint64_t kStartMs = 1767225600000;  // on a whole second: the beep is on

// Decodes one coded audio frame with FFmpeg's decoder for the codec; the 16-bit samples.
std::vector<int16_t> DecodeWithFfmpeg(AVCodecID eCodec, const uint8_t* pbyData, int nSize) {
  std::vector<int16_t> vecSamples;
  const AVCodec* pCodec = avcodec_find_decoder(eCodec);
  if (pCodec == nullptr) return vecSamples;
  AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
  pContext->sample_rate = static_cast<int>(kAudioSampleRate);
  av_channel_layout_default(&pContext->ch_layout, 1);
  if (eCodec == AV_CODEC_ID_ADPCM_IMA_WAV) {
    pContext->block_align = nSize;
    pContext->bits_per_coded_sample = 4;
  }
  AVFrame* pFrame = av_frame_alloc();
  AVPacket* pPacket = av_packet_alloc();
  std::vector<uint8_t> vecPadded(pbyData, pbyData + nSize);
  vecPadded.resize(static_cast<std::size_t>(nSize) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  pPacket->data = vecPadded.data();
  pPacket->size = nSize;
  if (avcodec_open2(pContext, pCodec, nullptr) == 0 &&
      avcodec_send_packet(pContext, pPacket) == 0) {
    while (avcodec_receive_frame(pContext, pFrame) == 0) {
      for (int i = 0; i < pFrame->nb_samples; ++i) {
        // pcm_alaw gives packed s16, adpcm_ima_wav planar s16p: one channel reads the same.
        vecSamples.push_back(reinterpret_cast<const int16_t*>(pFrame->data[0])[i]);
      }
      av_frame_unref(pFrame);
    }
  }
  pPacket->data = nullptr;
  pPacket->size = 0;
  av_packet_free(&pPacket);
  av_frame_free(&pFrame);
  avcodec_free_context(&pContext);
  return vecSamples;
}

double Rms(const std::vector<double>& vecValues) {
  double dSum = 0;
  for (double d : vecValues) dSum += d * d;
  return vecValues.empty() ? 0 : std::sqrt(dSum / vecValues.size());
}

TEST(AudioFrame, ALawOfKnownSamples) {
  // G.711 A-law: zero, the smallest negative, both ends of the range, and a segment edge.
  EXPECT_EQ(0xD5, CAudioFrameSynth::LinearToALaw(0));
  EXPECT_EQ(0x55, CAudioFrameSynth::LinearToALaw(-1));
  EXPECT_EQ(0xAA, CAudioFrameSynth::LinearToALaw(32767));
  EXPECT_EQ(0x2A, CAudioFrameSynth::LinearToALaw(-32768));
  EXPECT_EQ(0xD5 ^ 0x10, CAudioFrameSynth::LinearToALaw(256));
}

struct AudioCase {
  const char* pszName;
  eAudioCodec eCodec;
  AVCodecID eFfmpegCodec;
  uint64_t qwTimeMs;
  bool bBeep;
  // Samples at the start of a beep that ADPCM needs to raise its step from silence; not compared.
  uint32_t dwOnsetSamples;
};
void PrintTo(const AudioCase& testCase, std::ostream* pStream) { *pStream << testCase.pszName; }

class AudioFrameDecode : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioFrameDecode, FfmpegDecodesTheFrameToTheTone) {
  const AudioCase& testCase = GetParam();
  const uint32_t dwLook = 5;
  uint8_t abyFrame[kG711FrameBytes] = {};
  const uint32_t dwSize =
      CAudioFrameSynth::EncodeFrame(testCase.eCodec, dwLook, testCase.qwTimeMs, abyFrame);
  ASSERT_EQ(CAudioFrameSynth::PayloadBytes(testCase.eCodec), dwSize);
  const std::vector<int16_t> vecDecoded =
      DecodeWithFfmpeg(testCase.eFfmpegCodec, abyFrame, static_cast<int>(dwSize));
  // IMA ADPCM blocks start with the predictor as a sample of its own: 321 out of 164 bytes.
  const std::size_t nSkip = testCase.eCodec == eAudioCodec::ImaAdpcm ? 1 : 0;
  ASSERT_EQ(kAudioFrameSamples + nSkip, vecDecoded.size());
  std::vector<double> vecError;
  std::vector<double> vecSignal;
  const uint64_t qwFirst = testCase.qwTimeMs * 8;
  for (uint32_t i = 0; i < kAudioFrameSamples; ++i) {
    const int nExpected = CAudioFrameSynth::SampleAt(dwLook, qwFirst + i);
    const int nGot = vecDecoded[i + nSkip];
    if (i < testCase.dwOnsetSamples) continue;
    vecError.push_back(nGot - nExpected);
    vecSignal.push_back(nGot);
    if (testCase.eCodec == eAudioCodec::G711ALaw) {
      // A-law's step is 1/16 of the magnitude in the upper segments, 16 at the bottom.
      EXPECT_LE(std::abs(nGot - nExpected), std::abs(nExpected) / 16 + 16) << "sample " << i;
    }
  }
  if (testCase.bBeep) {
    EXPECT_GT(Rms(vecSignal), 4000.0);  // the tone's amplitude is 8000
    EXPECT_LT(Rms(vecError), 400.0);
  } else {
    EXPECT_LT(Rms(vecSignal), 16.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, AudioFrameDecode,
    ::testing::Values(AudioCase{"ALawBeep", eAudioCodec::G711ALaw, AV_CODEC_ID_PCM_ALAW,
                                kStartMs + 80, true, 0},
                      AudioCase{"ALawSilence", eAudioCodec::G711ALaw, AV_CODEC_ID_PCM_ALAW,
                                kStartMs + 600, false, 0},
                      AudioCase{"ImaAdpcmBeep", eAudioCodec::ImaAdpcm, AV_CODEC_ID_ADPCM_IMA_WAV,
                                kStartMs + 120, true, 0},
                      AudioCase{"ImaAdpcmBeepStart", eAudioCodec::ImaAdpcm,
                                AV_CODEC_ID_ADPCM_IMA_WAV, kStartMs, true, 16},
                      AudioCase{"ImaAdpcmSilence", eAudioCodec::ImaAdpcm, AV_CODEC_ID_ADPCM_IMA_WAV,
                                kStartMs + 720, false, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(AudioFrame, LiveAudioDependsOnlyOnTheFrameTime) {
  // Two streams of one channel started at different times send the same bytes for the same time.
  MediaSourceSettings settings = DeviceSimMediaTest::SmallSettings(2);
  settings.eAudio = eAudioCodec::ImaAdpcm;
  CLoopCache cache;
  CLiveMediaSource early(settings, kStartMs, cache);
  CLiveMediaSource late(settings, kStartMs + 400, cache);
  MediaFrame frame;
  std::vector<uint8_t> vecEarly;
  std::vector<uint8_t> vecLate;
  while (early.Next(frame)) {
    if (!frame.IsVideo() && frame.qwTimeMs == kStartMs + 480) {
      vecEarly.assign(frame.pbyPayload, frame.pbyPayload + frame.dwPayloadSize);
      break;
    }
  }
  while (late.Next(frame)) {
    if (!frame.IsVideo() && frame.qwTimeMs == kStartMs + 480) {
      vecLate.assign(frame.pbyPayload, frame.pbyPayload + frame.dwPayloadSize);
      break;
    }
  }
  ASSERT_EQ(kImaAdpcmFrameBytes, vecEarly.size());
  EXPECT_EQ(vecEarly, vecLate);
  // Another channel plays another tone.
  EXPECT_NE(CAudioFrameSynth::ToneHz(2), CAudioFrameSynth::ToneHz(3));
}

}  // namespace
