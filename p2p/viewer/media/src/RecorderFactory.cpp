/*
 * Maps a recorder type to a new recorder that the caller owns, and gives a null pointer for an
 * unknown type, which callers have to check.
 */
#include "AVIRecorder.h"
#include "ISampleRecorder.h"
#include "Mepg2PSRecorder.h"
#include "Mepg2TSRecorder.h"

namespace LumiraView {

std::unique_ptr<ISampleRecorder> createRecorder(int32_t type) {
  switch (type) {
    case kRecorderAvi:
      return std::make_unique<AVIRecorder>();
    case kRecorderProgramStream:
      return std::make_unique<Mepg2PSRecorder>();
    case kRecorderTransportStream:
      return std::make_unique<Mepg2TSRecorder>();
    default:
      return nullptr;
  }
}

}  // namespace LumiraView
