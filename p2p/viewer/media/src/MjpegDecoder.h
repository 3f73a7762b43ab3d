#pragma once

// Decodes MJPEG frames with libjpeg from memory into packed RGB, rows top-down. Any libjpeg error,
// fatal ones included, comes back here as a frame without a picture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace LumiraView {

class MjpegDecoder {
 public:
  static constexpr uint64_t kMaxPixels = 4096ull * 4096;

  // False when the bytes are not a JPEG picture libjpeg can decode.
  bool decode(const uint8_t* pData, std::size_t length);
  const std::vector<uint8_t>& rgb() const { return m_vecRgb; }
  int width() const { return m_iWidth; }
  int height() const { return m_iHeight; }

 private:
  // Output width x (output height + 1) x 3 bytes; only grows.
  std::vector<uint8_t> m_vecRgb;
  int m_iWidth = 0;
  int m_iHeight = 0;
};

}  // namespace LumiraView
