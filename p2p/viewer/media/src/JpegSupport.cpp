/*
 * Gives libjpeg the callbacks it needs to decode one frame held in memory and to report fatal
 * errors by a long jump. The caller runs installJpegErrors first and arms setjmp on the same
 * JpegErrorManager before any libjpeg call that can fail, because exitToCaller jumps there.
 * attachJpegMemorySource then points the decompressor at the bytes, which must stay valid until
 * decoding ends.
 */
#include "JpegSupport.h"

namespace LumiraView {
namespace {

void exitToCaller(j_common_ptr pInfo) {
  // The cast holds because manager is the first member of JpegErrorManager, so both share one
  // address.
  auto* pErrors = reinterpret_cast<JpegErrorManager*>(pInfo->err);
  std::longjmp(pErrors->jumpBuffer, 1);
}

void silentMessage(j_common_ptr) {}

struct JpegMemorySource {
  jpeg_source_mgr manager;
  const uint8_t* pData;
  std::size_t length;
};

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr pDecompressor) {
  // The frame is all there is: running out of it is an error. Offering the frame again from its
  // start would let a damaged frame keep the decoder reading it over and over.
  ERREXIT(pDecompressor, JERR_INPUT_EOF);
  // ERREXIT does not come back here; the return only satisfies the signature.
  return FALSE;
}

void skipInputData(j_decompress_ptr pDecompressor, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* pManager = pDecompressor->src;
  std::size_t skip = static_cast<std::size_t>(count);
  // Skipping past the end is cut short: with 10 bytes left and a count of 50, none remain, and the
  // next read ends in fillInputBuffer's error.
  if (skip > pManager->bytes_in_buffer) skip = pManager->bytes_in_buffer;
  pManager->next_input_byte += skip;
  pManager->bytes_in_buffer -= skip;
}

void termSource(j_decompress_ptr) {}

}  // namespace

jpeg_error_mgr* installJpegErrors(JpegErrorManager& errors) {
  jpeg_error_mgr* pManager = jpeg_std_error(&errors.manager);
  pManager->error_exit = exitToCaller;
  pManager->output_message = silentMessage;
  return pManager;
}

void attachJpegMemorySource(j_decompress_ptr pDecompressor, const uint8_t* pData, std::size_t length) {
  if (pDecompressor->src == nullptr) {
    // The permanent pool keeps the source until the decompressor is destroyed, so later frames
    // reuse it.
    pDecompressor->src = static_cast<jpeg_source_mgr*>((*pDecompressor->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(pDecompressor), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
  }
  auto* pSource = reinterpret_cast<JpegMemorySource*>(pDecompressor->src);
  pSource->manager.init_source = initSource;
  pSource->manager.fill_input_buffer = fillInputBuffer;
  pSource->manager.skip_input_data = skipInputData;
  pSource->manager.resync_to_restart = jpeg_resync_to_restart;
  pSource->manager.term_source = termSource;
  pSource->manager.next_input_byte = pData;
  pSource->manager.bytes_in_buffer = length;
  pSource->pData = pData;
  pSource->length = length;
}

}  // namespace LumiraView
