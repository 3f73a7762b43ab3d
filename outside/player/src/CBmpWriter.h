#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace MP4Play {

// 24-bit BMP files of decoded pictures: the 14-byte file header and the 40-byte
// BITMAPINFOHEADER, then the rows bottom-up, each padded to 4 bytes, pixels B, G, R. Multi-byte
// fields are little-endian and written field by field.
class CBmpWriter {
 public:
  static constexpr std::size_t kHeadersSize = 54;
  // Pictures beyond this size in either direction are not written.
  static constexpr int kMaxSide = 16384;

  // Bytes of the BMP file of a picture of that size (0 for a size that cannot be written).
  static uint64_t FileSize(int width, int height);

  // Writes the picture as a BMP file into pOut, which must hold FileSize bytes.
  static bool Encode(const AVFrame* pPicture, uint8_t* pOut, std::size_t capacity);

  // The same for a picture in the display callback's planar 4:2:0 layout.
  static bool EncodeI420(const uint8_t* pPicture, std::size_t size, int width, int height,
                         std::vector<uint8_t>& out);

  static bool WriteFile(const char* pszPath, const uint8_t* pData, std::size_t size);

 private:
  static bool EncodePlanes(const uint8_t* const apPlanes[4], const int aiStrides[4],
                           int pixelFormat, bool isFullRange, bool isBt709, int width, int height,
                           uint8_t* pOut);
};

}  // namespace MP4Play
