// libFuzzer target: the search date texts of SearchRecFile and the JSON escaping of file names.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "RecordSearchTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  std::string strText(reinterpret_cast<const char*>(pData), size);
  VexoRecordTime t = LumiraView::searchTime(strText);
  // Either no date at all or a real calendar date and time.
  if (t.year != -1 && (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
                       t.second > 59))
    __builtin_trap();
  std::string strEscaped = LumiraView::jsonEscaped(strText);
  for (unsigned char c : strEscaped)
    if (c < 0x20) __builtin_trap();
  return 0;
}
