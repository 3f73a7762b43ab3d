#include "MediaStreamFormat.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace MediaStreamFormat;

TEST(MediaStreamFormat, DefaultFileHeaderIsTheTemplate) {
  std::array<uint8_t, kFileHeaderSize> bytes{};
  EncodeFileHeader(StreamFileHeader{}, bytes.data());
  EXPECT_EQ(0, std::memcmp(bytes.data(), kFileHeaderTemplate, kFileHeaderSize));

  StreamFileHeader decoded;
  ASSERT_TRUE(DecodeFileHeader(kFileHeaderTemplate, kFileHeaderSize, decoded));
  EXPECT_EQ(25, decoded.byFrameRate);
  EXPECT_EQ(500000u, decoded.dwReserved);
  EXPECT_EQ(352, decoded.wWidth);
  EXPECT_EQ(288, decoded.wHeight);
}

TEST(MediaStreamFormat, FrameHeaderBytesAreLittleEndian) {
  StreamFrameHeader h;
  h.byFrameType = kFrameKey;
  h.dwSourceValue = 0x11223344;
  h.dwTimeStamp90kHz = 90 * 1000;
  h.byCodec = 4;
  h.dwLength = 0x01020304;
  std::array<uint8_t, kFrameHeaderSize> bytes{};
  EncodeFrameHeader(h, bytes.data());
  const std::array<uint8_t, kFrameHeaderSize> expected = {
      0x00, 0x00, 0x01, 0xC7, 0x01, 0x44, 0x33, 0x22, 0x11,
      0x90, 0x5F, 0x01, 0x00, 0x04, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(expected, bytes);

  StreamFrameHeader back;
  ASSERT_TRUE(DecodeFrameHeader(bytes.data(), bytes.size(), back));
  EXPECT_EQ(h.dwSourceValue, back.dwSourceValue);
  EXPECT_EQ(h.dwTimeStamp90kHz, back.dwTimeStamp90kHz);
  EXPECT_EQ(h.dwLength, back.dwLength);
}

TEST(MediaStreamFormat, ExtendedHeaderCountsTheRepeatedTimeStamp) {
  StreamFrameHeader h;
  h.byFrameType = kFramePredicted;
  h.dwTimeStamp90kHz = 0xA0B0C0D0;
  h.byCodec = 4;
  std::array<uint8_t, kFrameHeaderExSize> bytes{};
  EncodeFrameHeaderEx(h, 100, bytes.data());
  StreamFrameHeader back;
  ASSERT_TRUE(DecodeFrameHeader(bytes.data(), bytes.size(), back));
  EXPECT_EQ(104u, back.dwLength);
  EXPECT_EQ(0xA0B0C0D0u, GetLE32(bytes.data() + 18));
}

TEST(MediaStreamFormat, DecodeRefusesShortOrWrongMagic) {
  const uint8_t wrong[kFrameHeaderSize] = {0x00, 0x00, 0x01, 0xC6};
  StreamFrameHeader h;
  EXPECT_FALSE(DecodeFrameHeader(wrong, sizeof wrong, h));
  EXPECT_FALSE(DecodeFrameHeader(kFrameMagic, 4, h));
  StreamFileHeader f;
  EXPECT_FALSE(DecodeFileHeader(kFileHeaderTemplate, kFileHeaderSize - 1, f));
}

}  // namespace
