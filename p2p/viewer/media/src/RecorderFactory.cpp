#include "ISampleRecorder.h"
#include "Mepg2TSRecorder.h"

namespace LumiraView {

std::unique_ptr<ISampleRecorder> createRecorder(int32_t type) {
  switch (type) {
    case kRecorderTransportStream:
      return std::make_unique<Mepg2TSRecorder>();
    default:
      return nullptr;
  }
}

}  // namespace LumiraView
