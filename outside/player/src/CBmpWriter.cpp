/*
 * Converts a decoded picture to BGR24 with swscale and lays it out as a BMP file in memory;
 * WriteFile stores such bytes on disk. Encode and EncodeI420 check the size through FileSize and
 * describe their input as planes and strides, then both go through EncodePlanes. That function
 * checks neither dimensions nor room in the output, so it relies on these two callers.
 */
#include "CBmpWriter.h"

#include <cstdio>
#include <cstring>

#include "MediaStreamFormat.h"
#include "PixelFormats.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace MP4Play {

namespace {

// Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 4 needs 12 and
// stays at 12.
uint64_t RowBytes(int width) { return (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3}; }

// The memset leaves the fields not set below at zero, among them the reserved ones and the colour
// counts. A 2 x 2 picture has rows of 8 bytes, so 16 image bytes and a file size of 70.
void PutHeaders(uint8_t* p, int width, int height) {
  using MediaStreamFormat::PutLE16;
  using MediaStreamFormat::PutLE32;
  const uint64_t imageBytes = RowBytes(width) * static_cast<uint64_t>(height);
  std::memset(p, 0, CBmpWriter::kHeadersSize);
  p[0] = 'B';
  p[1] = 'M';
  PutLE32(p + 2, static_cast<uint32_t>(CBmpWriter::kHeadersSize + imageBytes));
  PutLE32(p + 10, CBmpWriter::kHeadersSize);  // offset of the pixels
  PutLE32(p + 14, 40);                        // BITMAPINFOHEADER size
  PutLE32(p + 18, static_cast<uint32_t>(width));
  PutLE32(p + 22, static_cast<uint32_t>(height));  // positive: rows bottom-up
  PutLE16(p + 26, 1);                              // planes
  PutLE16(p + 28, 24);                             // bits per pixel
  PutLE32(p + 30, 0);                              // no compression
  PutLE32(p + 34, static_cast<uint32_t>(imageBytes));
  PutLE32(p + 38, 2835);  // 72 dots per inch, in dots per metre
  PutLE32(p + 42, 2835);
}

}  // namespace

uint64_t CBmpWriter::FileSize(int width, int height) {
  // The side limit also keeps the 32-bit header fields from overflowing: 16384 x 16384 pixels take
  // 805306368 bytes. Callers treat 0 as a refusal.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
  return kHeadersSize + RowBytes(width) * static_cast<uint64_t>(height);
}

bool CBmpWriter::EncodePlanes(const uint8_t* const apPlanes[4], const int aiStrides[4],
                              int pixelFormat, bool isFullRange, bool isBt709, int width,
                              int height, uint8_t* pOut) {
  const AVPixelFormat format = ToPlainFormat(static_cast<AVPixelFormat>(pixelFormat), isFullRange);
  // Input and output have the same dimensions, so only the pixel format changes.
  SwsContext* pScaler = sws_getContext(width, height, format, width, height, AV_PIX_FMT_BGR24,
                                       SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (pScaler == nullptr) return false;
  const int* pCoefficients = sws_getCoefficients(isBt709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
  // The source range follows the picture, while the RGB output is always full range. Brightness 0
  // and 1 << 16 for contrast and saturation, which is 1.0 in 16.16 fixed point, leave the picture
  // unadjusted.
  sws_setColorspaceDetails(pScaler, pCoefficients, isFullRange ? 1 : 0, pCoefficients, 1, 0,
                           1 << 16, 1 << 16);
  // Converted top-down into a scratch picture, then copied into the file bottom-up.
  const int scratchStride = (width * 3 + 63) & ~63;
  std::vector<uint8_t> scratch(static_cast<std::size_t>(scratchStride) * height + 64);
  uint8_t* const apDestination[4] = {scratch.data(), nullptr, nullptr, nullptr};
  const int aiDestinationStride[4] = {scratchStride, 0, 0, 0};
  const int lines =
      sws_scale(pScaler, apPlanes, aiStrides, 0, height, apDestination, aiDestinationStride);
  sws_freeContext(pScaler);
  // Nothing has been written to pOut up to here, so a failed conversion leaves it untouched.
  if (lines != height) return false;

  PutHeaders(pOut, width, height);
  const std::size_t rowBytes = static_cast<std::size_t>(RowBytes(width));
  uint8_t* pRows = pOut + kHeadersSize;
  for (int y = 0; y < height; ++y) {
    // With a height of 3, picture row 0 lands in file row 2 and row 2 in file row 0.
    uint8_t* pRow = pRows + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    std::memcpy(pRow, scratch.data() + static_cast<std::size_t>(y) * scratchStride,
                static_cast<std::size_t>(width) * 3);
    // The caller's buffer may hold old bytes, so the padding is cleared explicitly.
    std::memset(pRow + static_cast<std::size_t>(width) * 3, 0,
                rowBytes - static_cast<std::size_t>(width) * 3);
  }
  return true;
}

bool CBmpWriter::Encode(const AVFrame* pPicture, uint8_t* pOut, std::size_t capacity) {
  if (pPicture == nullptr || pOut == nullptr) return false;
  const uint64_t fileSize = FileSize(pPicture->width, pPicture->height);
  if (fileSize == 0 || fileSize > capacity) return false;
  return EncodePlanes(pPicture->data, pPicture->linesize, pPicture->format,
                      pPicture->color_range == AVCOL_RANGE_JPEG,
                      pPicture->colorspace == AVCOL_SPC_BT709, pPicture->width, pPicture->height,
                      pOut);
}

// Expects the Y, U and V planes back to back without row padding; extra bytes behind them are
// ignored. Colours are read as limited range with swscale's default matrix. Use `out` only on
// true, as it is resized before the conversion can fail.
bool CBmpWriter::EncodeI420(const uint8_t* pPicture, std::size_t size, int width, int height,
                            std::vector<uint8_t>& out) {
  const uint64_t fileSize = FileSize(width, height);
  if (pPicture == nullptr || fileSize == 0) return false;
  const uint64_t lumaBytes = static_cast<uint64_t>(width) * height;
  // Odd sides round up: a 5 x 3 picture has 15 luma bytes and two chroma planes of 3 x 2, 27 bytes
  // in all.
  const uint64_t chromaWidth = (static_cast<uint64_t>(width) + 1) / 2;
  const uint64_t chromaBytes = chromaWidth * ((static_cast<uint64_t>(height) + 1) / 2);
  if (size < lumaBytes + 2 * chromaBytes) return false;
  const uint8_t* const apPlanes[4] = {pPicture, pPicture + lumaBytes,
                                      pPicture + lumaBytes + chromaBytes, nullptr};
  const int aiStrides[4] = {width, static_cast<int>(chromaWidth), static_cast<int>(chromaWidth), 0};
  out.resize(static_cast<std::size_t>(fileSize));
  return EncodePlanes(apPlanes, aiStrides, AV_PIX_FMT_YUV420P, false, false, width, height,
                      out.data());
}

// Replaces an existing file. After a failed write a partial file can remain.
bool CBmpWriter::WriteFile(const char* pszPath, const uint8_t* pData, std::size_t size) {
  if (pszPath == nullptr || pszPath[0] == '\0') return false;
  std::FILE* pFile = std::fopen(pszPath, "wb");
  if (pFile == nullptr) return false;
  const bool written = std::fwrite(pData, 1, size, pFile) == size;
  // Closes even after a short write, and its result counts because buffered data may reach the
  // disk only now.
  const bool closed = std::fclose(pFile) == 0;
  return written && closed;
}

}  // namespace MP4Play
