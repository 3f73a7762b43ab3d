/*
 * Decodes one JPEG picture from memory into m_vecRgb. The order of the libjpeg calls matters:
 * error manager, setjmp, creation, source, header, size check, then the rows. Each exit after
 * setup destroys the decompressor.
 */
#include "MjpegDecoder.h"

#include "JpegSupport.h"

namespace LumiraView {

bool MjpegDecoder::decode(const uint8_t* pData, std::size_t length) {
  // Each JPEG starts with the marker FF D8, so other data is turned away before libjpeg is set up.
  if (pData == nullptr || length < 2 || pData[0] != 0xFF || pData[1] != 0xD8) return false;
  // Zeroed so that the destroy call in the error branch finds no memory manager if creation itself
  // fails.
  jpeg_decompress_struct decompressor{};
  JpegErrorManager errors;
  decompressor.err = installJpegErrors(errors);
  // Nothing with a destructor lives between here and the setjmp's return.
  if (setjmp(errors.jumpBuffer) != 0) {
    jpeg_destroy_decompress(&decompressor);
    return false;
  }
  jpeg_create_decompress(&decompressor);
  attachJpegMemorySource(&decompressor, pData, length);
  jpeg_read_header(&decompressor, TRUE);
  // The header comes from the camera: a picture above 4096 x 4096 is refused, not allocated.
  if (decompressor.image_width == 0 || decompressor.image_height == 0 ||
      static_cast<uint64_t>(decompressor.image_width) * decompressor.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&decompressor);
    return false;
  }
  // Must come after the header, which sets a default, and before decompression starts.
  decompressor.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decompressor);
  int iWidth = static_cast<int>(decompressor.output_width);
  int iHeight = static_cast<int>(decompressor.output_height);
  // Holds one row more than the picture: 640 x 480 needs 640 x 481 x 3 = 923520 bytes.
  std::size_t needed = static_cast<std::size_t>(iWidth) * (static_cast<std::size_t>(iHeight) + 1) * 3;
  if (m_vecRgb.size() < needed) m_vecRgb.resize(needed);
  while (decompressor.output_scanline < decompressor.output_height) {
    JSAMPROW pRow = m_vecRgb.data() + static_cast<std::size_t>(decompressor.output_scanline) * iWidth * 3;
    jpeg_read_scanlines(&decompressor, &pRow, 1);
  }
  jpeg_finish_decompress(&decompressor);
  jpeg_destroy_decompress(&decompressor);
  // Updated only on success, so a failed frame leaves the previous size.
  m_iWidth = iWidth;
  m_iHeight = iHeight;
  return true;
}

}  // namespace LumiraView
