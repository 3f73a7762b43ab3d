/*
 * Writes a picture held in memory to disk, as a 24-bit BMP from blue-green-red rows or as a JPEG
 * from red-green-blue rows. Both writers take tightly packed rows, top row first, and check their
 * arguments before the file is created, so a refused call leaves an existing file alone. A failure
 * during writing can leave a partial file behind.
 */
#include "PictureFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "JpegSupport.h"

namespace LumiraView {
namespace {

bool isUsablePath(const char* pszPath) {
  if (pszPath == nullptr) return false;
  std::size_t length = std::strlen(pszPath);
  return length > 0 && length <= kMaxPicturePathBytes;
}

void putLe16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

void putLe32(uint8_t* p, uint32_t value) {
  putLe16(p, value & 0xFFFF);
  putLe16(p + 2, value >> 16);
}

struct FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

}  // namespace

int32_t writeBmpFile(const char* pszPath, int32_t iWidth, int32_t iHeight, const uint8_t* pBgrRows) {
  if (pBgrRows == nullptr || iWidth <= 0 || iHeight <= 0 || !isUsablePath(pszPath)) return -58;
  uint64_t rowBytes = static_cast<uint64_t>(iWidth) * 3;
  // BMP rows end on a four-byte boundary: a width of 5 gives 15 bytes, padded to 16.
  uint64_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
  uint64_t imageBytes = paddedRowBytes * static_cast<uint64_t>(iHeight);
  // The header stores the file size in 32 bits, so a larger picture is refused before the casts
  // below could cut it off.
  if (imageBytes + 54 > UINT32_MAX) return -58;
  uint8_t abyHeader[54] = {};
  abyHeader[0] = 'B';
  abyHeader[1] = 'M';
  putLe32(abyHeader + 2, static_cast<uint32_t>(imageBytes + 54));
  putLe32(abyHeader + 10, 54);
  putLe32(abyHeader + 14, 40);
  putLe32(abyHeader + 18, static_cast<uint32_t>(iWidth));
  putLe32(abyHeader + 22, static_cast<uint32_t>(iHeight));  // positive: rows bottom-up
  putLe16(abyHeader + 26, 1);
  putLe16(abyHeader + 28, 24);
  putLe32(abyHeader + 34, static_cast<uint32_t>(imageBytes));
  std::unique_ptr<std::FILE, FileCloser> pFile(std::fopen(pszPath, "wb"));
  if (!pFile) return -153;
  if (std::fwrite(abyHeader, 1, sizeof abyHeader, pFile.get()) != sizeof abyHeader) return -153;
  // The copies below cover rowBytes only, so the padding at the end keeps its initial zeros.
  std::vector<uint8_t> vecRow(paddedRowBytes, 0);
  // Rows are written from last to first, to match the positive height in the header.
  for (int32_t row = iHeight - 1; row >= 0; --row) {
    std::memcpy(vecRow.data(), pBgrRows + static_cast<uint64_t>(row) * rowBytes, rowBytes);
    if (std::fwrite(vecRow.data(), 1, vecRow.size(), pFile.get()) != vecRow.size()) return -153;
  }
  // A full disk shows only when the buffered rows reach it.
  if (std::fflush(pFile.get()) != 0) return -153;
  return 0;
}

bool writeJpegFile(const uint8_t* pRgbRows, int32_t iWidth, int32_t iHeight, const char* pszPath) {
  if (pRgbRows == nullptr || iWidth <= 0 || iHeight <= 0 || !isUsablePath(pszPath)) return false;
  std::FILE* pFile = std::fopen(pszPath, "wb");
  if (pFile == nullptr) return false;
  // Zeroed so that the error path can destroy it even if jpeg_create_compress() fails part way.
  jpeg_compress_struct compressor{};
  JpegErrorManager errors;
  compressor.err = installJpegErrors(errors);
  // An error inside libjpeg jumps back here with a nonzero value. The jump point has to be set
  // before the first libjpeg call, and this branch must release both the compressor and the file.
  if (setjmp(errors.jumpBuffer) != 0) {
    jpeg_destroy_compress(&compressor);
    std::fclose(pFile);
    return false;
  }
  jpeg_create_compress(&compressor);
  jpeg_stdio_dest(&compressor, pFile);
  compressor.image_width = static_cast<JDIMENSION>(iWidth);
  compressor.image_height = static_cast<JDIMENSION>(iHeight);
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, 100, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  while (compressor.next_scanline < compressor.image_height) {
    // next_scanline is advanced by jpeg_write_scanlines(), which ends the loop. The const_cast is
    // there for the libjpeg row type; the rows are only read.
    JSAMPROW pRow = const_cast<uint8_t*>(pRgbRows) +
                    static_cast<std::size_t>(compressor.next_scanline) * static_cast<std::size_t>(iWidth) * 3;
    jpeg_write_scanlines(&compressor, &pRow, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  // Closing flushes the last buffered bytes, so a failure here means an incomplete file.
  return std::fclose(pFile) == 0;
}

}  // namespace LumiraView
