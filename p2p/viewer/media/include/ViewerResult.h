#pragma once

#include <cstdint>

namespace LumiraView {

// Result codes of the viewer's media operations.
enum ViewerResult : int32_t {
  kResultOk = 0,
  kResultNoMemory = -54,
  kResultWrongState = -56,
  kResultUnsupportedFormat = -57,
  kResultBadArgument = -58,
  kResultQueueFull = -63,
  kResultFileNotCreated = -153,
  kResultRendererFailed = -602,
  kResultDecoderOpenFailed = -655,
  kResultJpegNotWritten = -657,
  kResultDecoderFault = -10000,
};

}  // namespace LumiraView
