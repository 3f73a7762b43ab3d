#pragma once

// Snapshot files: 24-bit BMP and JPEG (quality 100).

#include <cstddef>
#include <cstdint>

namespace LumiraView {

// Paths are UTF-8, 1 to 260 bytes.
constexpr std::size_t kMaxPicturePathBytes = 260;

// Writes BGR24 rows (top-down, width x 3 bytes each) as a bottom-up BMP whose rows are padded to 4
// bytes. 0; -58 without pixels or with an empty or too long path; -153 when the file cannot be
// created or written.
int32_t writeBmpFile(const char* pszPath, int32_t iWidth, int32_t iHeight, const uint8_t* pBgrRows);

// Writes RGB24 rows (top-down) as a JPEG file; false when the path, the file or libjpeg fails.
bool writeJpegFile(const uint8_t* pRgbRows, int32_t iWidth, int32_t iHeight, const char* pszPath);

}  // namespace LumiraView
