#pragma once

// What the MJPEG decoder and the JPEG snapshot writer share of libjpeg: an error manager that
// returns to the caller instead of ending the process, and the memory source.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace LumiraView {

struct JpegErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jumpBuffer;
};

// Installs the error manager; an error long-jumps to the caller's setjmp on jumpBuffer.
jpeg_error_mgr* installJpegErrors(JpegErrorManager& errors);

// libjpeg source over one frame in memory. Running out of data is an error (JERR_INPUT_EOF).
void attachJpegMemorySource(j_decompress_ptr pDecompressor, const uint8_t* pData, std::size_t length);

}  // namespace LumiraView
