// The voice codec kit: the frame layout, frames wrapped as a WAV file (IMA ADPCM, block align
// 164) decode with FFmpeg to the samples the kit gives, the checks of every entry point, and the
// shared library's exports.

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "HiVoice.h"
#include "KestoExportedSymbols.h"
#include "KestoTestEnvironment.h"

namespace {

std::vector<int16_t> Tone(std::size_t nSamples, double dHz, double dAmplitude) {
  std::vector<int16_t> vecSamples(nSamples);
  for (std::size_t n = 0; n < nSamples; ++n) {
    vecSamples[n] = static_cast<int16_t>(
        std::lround(dAmplitude * std::sin(2 * M_PI * dHz * static_cast<double>(n) / 8000.0)));
  }
  return vecSamples;
}

void PutLE(std::vector<uint8_t>& vec, uint32_t dwValue, int nBytes) {
  for (int i = 0; i < nBytes; ++i) vec.push_back(static_cast<uint8_t>(dwValue >> (8 * i)));
}

// A WAV file of IMA ADPCM blocks (format 0x11, one channel, 8 kHz, block align 164, 321 samples a
// block): the frames' data without their kit headers.
std::vector<uint8_t> WavOf(const std::vector<std::vector<uint8_t>>& vecFrames) {
  std::vector<uint8_t> vecData;
  for (const auto& vecFrame : vecFrames) vecData.insert(vecData.end(), vecFrame.begin() + 4, vecFrame.end());
  std::vector<uint8_t> vecWav;
  const char* pszRiff = "RIFF";
  vecWav.insert(vecWav.end(), pszRiff, pszRiff + 4);
  PutLE(vecWav, static_cast<uint32_t>(4 + 8 + 20 + 8 + 4 + 8 + vecData.size()), 4);
  const char* pszWave = "WAVEfmt ";
  vecWav.insert(vecWav.end(), pszWave, pszWave + 8);
  PutLE(vecWav, 20, 4);
  PutLE(vecWav, 0x11, 2);        // IMA ADPCM
  PutLE(vecWav, 1, 2);           // channels
  PutLE(vecWav, 8000, 4);        // samples per second
  PutLE(vecWav, 8000 * 164 / 321, 4);
  PutLE(vecWav, 164, 2);         // block align
  PutLE(vecWav, 4, 2);           // bits per sample
  PutLE(vecWav, 2, 2);           // extra bytes
  PutLE(vecWav, 321, 2);         // samples per block
  const char* pszFact = "fact";
  vecWav.insert(vecWav.end(), pszFact, pszFact + 4);
  PutLE(vecWav, 4, 4);
  PutLE(vecWav, static_cast<uint32_t>(321 * vecFrames.size()), 4);
  const char* pszData = "data";
  vecWav.insert(vecWav.end(), pszData, pszData + 4);
  PutLE(vecWav, static_cast<uint32_t>(vecData.size()), 4);
  vecWav.insert(vecWav.end(), vecData.begin(), vecData.end());
  return vecWav;
}

// FFmpeg's decode of a file as 16-bit samples.
std::vector<int16_t> FfmpegDecode(const std::string& strPath) {
  std::vector<int16_t> vecSamples;
  const std::string strCommand = "/usr/bin/ffmpeg -v error -i '" + strPath + "' -f s16le -";
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return vecSamples;
  int16_t anBuffer[4096];
  std::size_t n;
  while ((n = std::fread(anBuffer, 2, 4096, pPipe)) > 0) vecSamples.insert(vecSamples.end(), anBuffer, anBuffer + n);
  pclose(pPipe);
  return vecSamples;
}

TEST(HiVoiceKit, FramesOf321SamplesAre164DataBytesBehindTheKitsHeader) {
  HiVoiceCoderState stEncoder;
  ASSERT_EQ(0, HI_VOICE_EncReset(&stEncoder, HI_VOICE_CODEC_IMA_ADPCM));
  const std::vector<int16_t> vecPcm = Tone(321, 700, 12000);
  uint8_t abyFrame[4 + 164 + 8];
  std::memset(abyFrame, 0xEE, sizeof abyFrame);
  ASSERT_EQ(0, HI_VOICE_EncodeFrame(&stEncoder, vecPcm.data(), abyFrame, 321));
  EXPECT_EQ(0x00, abyFrame[0]);
  EXPECT_EQ(0x01, abyFrame[1]);
  EXPECT_EQ(82, abyFrame[2]);
  EXPECT_EQ(0x00, abyFrame[3]);
  // The block header: the first sample and the step index the block starts with (0 after a reset).
  EXPECT_EQ(vecPcm[0], static_cast<int16_t>(abyFrame[4] | (abyFrame[5] << 8)));
  EXPECT_EQ(0, abyFrame[6]);
  EXPECT_EQ(0, abyFrame[7]);
  EXPECT_EQ(0xEE, abyFrame[4 + 164]) << "nothing written behind the frame";
  // The step index goes on into the next block.
  ASSERT_EQ(0, HI_VOICE_EncodeFrame(&stEncoder, vecPcm.data(), abyFrame, 321));
  EXPECT_GT(abyFrame[6], 0);
}

TEST(HiVoiceKit, WavWrappedFramesDecodeWithFfmpegToTheKitsSamples) {
  KESTO_NEEDS(access("/usr/bin/ffmpeg", X_OK) == 0, "ffmpeg (package ffmpeg)");
  HiVoiceCoderState stEncoder;
  HiVoiceCoderState stDecoder;
  ASSERT_EQ(0, HI_VOICE_EncReset(&stEncoder, HI_VOICE_CODEC_IMA_ADPCM));
  ASSERT_EQ(0, HI_VOICE_DecReset(&stDecoder, HI_VOICE_CODEC_IMA_ADPCM));
  constexpr int kFrames = 50;
  // Blocks of 320 samples; the encoder reads the sample behind each, as the capture provides it.
  const std::vector<int16_t> vecPcm = Tone(320 * kFrames + 1, 440, 9000);
  std::vector<std::vector<uint8_t>> vecFrames;
  std::vector<int16_t> vecKit;
  for (int nFrame = 0; nFrame < kFrames; ++nFrame) {
    std::vector<uint8_t> vecFrame(4 + 164);
    ASSERT_EQ(0, HI_VOICE_EncodeFrame(&stEncoder, vecPcm.data() + nFrame * 320, vecFrame.data(), 321));
    int16_t anOut[320 + 16];
    uint16_t wLength = 164;
    ASSERT_EQ(0, HI_VOICE_DecodeFrame(&stDecoder, vecFrame.data(), anOut, &wLength));
    ASSERT_EQ(320, wLength);
    vecKit.insert(vecKit.end(), anOut, anOut + 320);
    vecFrames.push_back(std::move(vecFrame));
  }
  char acPath[] = "/tmp/hivoice-XXXXXX.wav";
  const int hFile = mkstemps(acPath, 4);
  ASSERT_GE(hFile, 0);
  const std::vector<uint8_t> vecWav = WavOf(vecFrames);
  ASSERT_EQ(static_cast<ssize_t>(vecWav.size()), write(hFile, vecWav.data(), vecWav.size()));
  close(hFile);
  const std::vector<int16_t> vecFfmpeg = FfmpegDecode(acPath);
  unlink(acPath);
  // FFmpeg gives 321 samples a block: the kit's 320, then the sample behind the block.
  ASSERT_EQ(321u * kFrames, vecFfmpeg.size());
  for (int nFrame = 0; nFrame < kFrames; ++nFrame) {
    for (int n = 0; n < 320; ++n) {
      ASSERT_EQ(vecFfmpeg[static_cast<std::size_t>(nFrame * 321 + n)],
                vecKit[static_cast<std::size_t>(nFrame * 320 + n)])
          << "frame " << nFrame << " sample " << n;
    }
  }
  // And the kit's samples follow the tone.
  double dError = 0;
  for (std::size_t n = 0; n < vecKit.size(); ++n) dError += std::pow(vecKit[n] - vecPcm[n], 2);
  EXPECT_LT(std::sqrt(dError / static_cast<double>(vecKit.size())), 400.0);
}

TEST(HiVoiceKit, DecodingReadsOnlyTheBytesThatArePresent) {
  HiVoiceCoderState stEncoder;
  HiVoiceCoderState stDecoder;
  HI_VOICE_EncReset(&stEncoder, HI_VOICE_CODEC_IMA_ADPCM);
  HI_VOICE_DecReset(&stDecoder, HI_VOICE_CODEC_IMA_ADPCM);
  const std::vector<int16_t> vecPcm = Tone(321, 300, 5000);
  std::vector<uint8_t> vecFrame(4 + 164);
  ASSERT_EQ(0, HI_VOICE_EncodeFrame(&stEncoder, vecPcm.data(), vecFrame.data(), 321));
  // A frame cut to 100 data bytes, in a buffer that ends there: its 192 samples.
  std::vector<uint8_t> vecShort(vecFrame.begin(), vecFrame.begin() + 4 + 100);
  vecShort.shrink_to_fit();
  int16_t anOut[400];
  uint16_t wLength = 100;
  ASSERT_EQ(0, HI_VOICE_DecodeFrame(&stDecoder, vecShort.data(), anOut, &wLength));
  EXPECT_EQ(192, wLength);
  wLength = 3;
  EXPECT_EQ(HI_VOICE_ERR_LENGTH, HI_VOICE_DecodeFrame(&stDecoder, vecShort.data(), anOut, &wLength));
  EXPECT_EQ(0, wLength);
}

TEST(HiVoiceKit, EveryEntryRefusesWhatItCannotCode) {
  HiVoiceCoderState stState{};
  int16_t anPcm[400] = {};
  uint8_t abyFrame[400] = {};
  uint16_t wLength = 164;
  struct tagCase {
    const char* pszName;
    int32_t nExpected;
    int32_t nGot;
  };
  const tagCase kCases[] = {
      {"encode before a reset", HI_VOICE_ERR_NOT_RESET,
       HI_VOICE_EncodeFrame(&stState, anPcm, abyFrame, 321)},
      {"decode before a reset", HI_VOICE_ERR_NOT_RESET,
       HI_VOICE_DecodeFrame(&stState, abyFrame, anPcm, &wLength)},
      {"another codec", HI_VOICE_ERR_CODEC, HI_VOICE_EncReset(&stState, 34)},
      {"a null state", HI_VOICE_ERR_NULL_POINTER, HI_VOICE_DecReset(nullptr, 35)},
      {"a null version buffer", HI_VOICE_ERR_NULL_POINTER, HI_VOICE_GetVersion(nullptr, 8)},
      {"a transcode to another codec", HI_VOICE_ERR_CODEC,
       [] {
         HiVoiceTransCodeState stTrans;
         return HI_VOICE_TransCodeReset(&stTrans, 35, 20);
       }()},
  };
  for (const tagCase& stCase : kCases) EXPECT_EQ(stCase.nExpected, stCase.nGot) << stCase.pszName;

  ASSERT_EQ(0, HI_VOICE_EncReset(&stState, 35));
  EXPECT_EQ(HI_VOICE_ERR_LENGTH, HI_VOICE_EncodeFrame(&stState, anPcm, abyFrame, 320));
  EXPECT_EQ(HI_VOICE_ERR_LENGTH, HI_VOICE_EncodeFrame(&stState, anPcm, abyFrame, 1017));
  EXPECT_EQ(HI_VOICE_ERR_NULL_POINTER, HI_VOICE_EncodeFrame(&stState, nullptr, abyFrame, 321));
  const uint8_t abyForeign[8] = {0x01, 0x00, 0x02, 0x00, 0, 0, 0, 0};
  wLength = 4;
  EXPECT_EQ(HI_VOICE_ERR_FRAME, HI_VOICE_DecodeFrame(&stState, abyForeign, anPcm, &wLength));
  char acVersion[6];
  ASSERT_EQ(0, HI_VOICE_GetVersion(acVersion, sizeof acVersion));
  EXPECT_EQ(5u, std::strlen(acVersion));
}

TEST(HiVoiceKit, ATranscodedFrameKeepsItsSizeAndItsSound) {
  HiVoiceCoderState stEncoder;
  HiVoiceCoderState stDecoder;
  HiVoiceTransCodeState stTrans;
  HI_VOICE_EncReset(&stEncoder, 35);
  HI_VOICE_DecReset(&stDecoder, 35);
  ASSERT_EQ(0, HI_VOICE_TransCodeReset(&stTrans, 35, 35));
  constexpr int kFrames = 6;
  const std::vector<int16_t> vecPcm = Tone(320 * kFrames + 1, 500, 8000);
  double dError = 0;
  for (int nFrame = 0; nFrame < kFrames; ++nFrame) {
    std::vector<uint8_t> vecFrame(4 + 164);
    ASSERT_EQ(0, HI_VOICE_EncodeFrame(&stEncoder, vecPcm.data() + nFrame * 320, vecFrame.data(), 321));
    std::vector<uint8_t> vecOut(vecFrame.size());
    uint16_t wLength = 164;
    ASSERT_EQ(0, HI_VOICE_TransCodeFrame(&stTrans, vecFrame.data(), vecOut.data(), &wLength));
    EXPECT_EQ(168, wLength);
    int16_t anOut[320];
    uint16_t wSamples = 164;
    ASSERT_EQ(0, HI_VOICE_DecodeFrame(&stDecoder, vecOut.data(), anOut, &wSamples));
    ASSERT_EQ(320, wSamples);
    // Once both step sizes have settled, coded twice is still close to the tone.
    if (nFrame < 2) continue;
    for (int n = 0; n < 320; ++n)
      dError += std::pow(anOut[n] - vecPcm[static_cast<std::size_t>(nFrame * 320 + n)], 2);
  }
  EXPECT_LT(std::sqrt(dError / (320 * (kFrames - 2))), 600.0);
}

TEST(HiVoiceLibrary, ExportsExactlyTheKitsSevenFunctions) {
  char acPath[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  ASSERT_GT(length, 0);
  std::string strFolder(acPath, static_cast<std::size_t>(length));
  strFolder = strFolder.substr(0, strFolder.rfind('/'));
  const std::set<std::string> setSymbols = KestoTest::ExportedSymbols(strFolder + "/libHiVoice.so");
  EXPECT_EQ((std::set<std::string>{"HI_VOICE_DecReset", "HI_VOICE_DecodeFrame", "HI_VOICE_EncReset",
                                   "HI_VOICE_EncodeFrame", "HI_VOICE_GetVersion",
                                   "HI_VOICE_TransCodeFrame", "HI_VOICE_TransCodeReset"}),
            setSymbols);
}

}  // namespace
