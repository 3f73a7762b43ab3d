// libFuzzer target: the XML text a page gives SetDeviceConfig, turned into the video/audio
// settings record of a channel.

#include <cstddef>
#include <cstdint>
#include <string>

#include "RecordSearchTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  std::string strXml(reinterpret_cast<const char*>(pData), size);
  auto record = LumiraView::videoAudioRecordOfXml(strXml);
  if (record) {
    std::string strText = LumiraView::videoAudioInfoText(0, &*record);
    if (strText.empty()) __builtin_trap();
  }
  return 0;
}
