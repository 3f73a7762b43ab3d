#include <gtest/gtest.h>

#include <vector>

#include "CCodecProbe.h"
#include "CTestMedia.h"

namespace {

using MP4Play::CCodecProbe;
using MP4Play::eAudioCodec;
using MP4Play::eVideoCodec;

TEST(CodecProbe, RealEncodedFramesAreToldApartWhateverTheCodecByteSays) {
  const auto h264 = TestMedia::EncodeVideo(TestMedia::eVideo::H264, 160, 120, 3, 2);
  const auto mpeg4 = TestMedia::EncodeVideo(TestMedia::eVideo::Mpeg4, 160, 120, 3, 2);
  ASSERT_TRUE(h264[0].bIsKey);
  ASSERT_TRUE(mpeg4[0].bIsKey);
  for (uint8_t codecByte : {0, 1, 3, 4, 5, 77}) {
    SCOPED_TRACE(static_cast<int>(codecByte));
    EXPECT_EQ(eVideoCodec::H264,
              CCodecProbe::ProbeVideo(codecByte, h264[0].bytes.data(), h264[0].bytes.size()));
    EXPECT_EQ(eVideoCodec::Mpeg4,
              CCodecProbe::ProbeVideo(codecByte, mpeg4[0].bytes.data(), mpeg4[0].bytes.size()));
    EXPECT_EQ(eVideoCodec::Mpeg4,
              CCodecProbe::ProbeVideo(codecByte, mpeg4[1].bytes.data(), mpeg4[1].bytes.size()));
  }
}

TEST(CodecProbe, SignaturesAndHints) {
  struct Case {
    const char* pszName;
    uint8_t codecByte;
    std::vector<uint8_t> payload;
    eVideoCodec expected;
  } cases[] = {
      {"JPEG", 4, {0xFF, 0xD8, 0xFF, 0xE0}, eVideoCodec::Mjpeg},
      {"H.265 parameter sets",
       4,
       {0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x42, 0x01, 0x01, 0, 0, 0, 1, 0x44, 0x01, 0xC0},
       eVideoCodec::Hevc},
      {"H.264 parameter sets",
       5,
       {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E, 0, 0, 0, 1, 0x68, 0xCE},
       eVideoCodec::H264},
      {"MPEG-4 picture start", 4, {0, 0, 1, 0xB6, 0x10, 0x20}, eVideoCodec::Mpeg4},
      {"nothing known, codec 0", 0, {1, 2, 3, 4, 5}, eVideoCodec::Mpeg4},
      {"nothing known, codec 5", 5, {1, 2, 3, 4, 5}, eVideoCodec::Hevc},
      {"nothing known, codec 3", 3, {1, 2, 3, 4, 5}, eVideoCodec::H264},
      {"empty", 4, {}, eVideoCodec::H264},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(c.expected, CCodecProbe::ProbeVideo(c.codecByte, c.payload.data(), c.payload.size()));
  }
}

TEST(CodecProbe, PayloadOffsetFollowsTheRepeatedTimeStamp) {
  MediaStreamFormat::StreamFrameHeader header;
  header.dwTimeStamp90kHz = 0x01000000;  // its bytes 00 00 00 01 look like a start code
  const std::vector<uint8_t> extended = {0x00, 0x00, 0x00, 0x01, 0, 0, 0, 1, 0x67};
  const std::vector<uint8_t> plain = {0, 0, 0, 1, 0x67, 0x42};
  struct Case {
    const char* pszName;
    uint8_t codecByte;
    const std::vector<uint8_t>* pBody;
    std::size_t expected;
  } cases[] = {
      {"codec 4, stamp repeated", 4, &extended, 4},
      {"codec 5, stamp repeated", 5, &extended, 4},
      {"codec 4 behind the short header", 4, &plain, 0},
      {"codec 1, short header", 1, &plain, 0},
      {"codec 3, stamp repeated though short was expected", 3, &extended, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    header.byCodec = c.codecByte;
    EXPECT_EQ(c.expected,
              CCodecProbe::VideoPayloadOffset(header, c.pBody->data(), c.pBody->size()));
  }
  // Codec 3 whose first bytes are no start code but whose stamp repeats: the extended form.
  header.dwTimeStamp90kHz = 0x00123456;
  header.byCodec = 3;
  const std::vector<uint8_t> stampThenPicture = {0x56, 0x34, 0x12, 0x00, 0, 0, 1, 0xB6};
  EXPECT_EQ(4u, CCodecProbe::VideoPayloadOffset(header, stampThenPicture.data(),
                                                stampThenPicture.size()));
}

TEST(CodecProbe, AudioBySizeSyncWordAndCodecByte) {
  struct Case {
    const char* pszName;
    uint8_t codecByte;
    std::size_t size;
    uint8_t firstByte, secondByte;
    eAudioCodec expected;
    int bits;
  } cases[] = {
      {"P2P G.711, 40 ms", 1, 320, 0xD5, 0xD5, eAudioCodec::G711, 0},
      {"G.711 of another length, codec 1", 1, 160, 0xD5, 0xD5, eAudioCodec::G711, 0},
      {"IMA ADPCM block", 6, 164, 0x10, 0x00, eAudioCodec::ImaAdpcm, 0},
      {"IMA ADPCM block, other codec byte", 2, 164, 0x10, 0x00, eAudioCodec::ImaAdpcm, 0},
      {"G.726 24 kbit/s", 2, 120, 0x12, 0x34, eAudioCodec::G726, 3},
      {"G.726 32 kbit/s", 0, 160, 0x12, 0x34, eAudioCodec::G726, 4},
      {"G.726 16 kbit/s", 7, 80, 0x12, 0x34, eAudioCodec::G726, 2},
      {"G.726 40 kbit/s", 7, 200, 0x12, 0x34, eAudioCodec::G726, 5},
      {"odd length, device codec", 2, 97, 0x12, 0x34, eAudioCodec::G726, 3},
      {"ADTS", 1, 200, 0xFF, 0xF1, eAudioCodec::Aac, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    std::vector<uint8_t> payload(c.size, 0x5A);
    payload[0] = c.firstByte;
    payload[1] = c.secondByte;
    const auto probe = CCodecProbe::ProbeAudio(c.codecByte, payload.data(), payload.size());
    EXPECT_EQ(c.expected, probe.eCodec);
    EXPECT_EQ(c.bits, probe.iBitsPerSample);
  }
}

TEST(CodecProbe, VoiceFrameHeaderOnlyWhenItsLengthMatches) {
  std::vector<uint8_t> framed = {0x00, 0x01, 0x52, 0x07};
  framed.resize(4 + 164, 0x11);
  EXPECT_EQ(4u, CCodecProbe::VoiceHeaderSize(framed.data(), framed.size()));
  framed[2] = 0x51;
  EXPECT_EQ(0u, CCodecProbe::VoiceHeaderSize(framed.data(), framed.size()));
  const std::vector<uint8_t> tooShort = {0x00, 0x01, 0x01};
  EXPECT_EQ(0u, CCodecProbe::VoiceHeaderSize(tooShort.data(), tooShort.size()));
}

}  // namespace
