// libFuzzer target: a page's UTF-8 text into UTF-16 and back: what converts must come back as
// the same bytes, and the way back never writes a lone surrogate.

#include <cstddef>
#include <cstdint>
#include <string>

#include "NpTextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  std::u16string strWide;
  std::string strError;
  const char* pText = reinterpret_cast<const char*>(pData);
  if (NpLumiraView::Utf8ToUtf16(pText, uint32_t(size), strWide, strError)) {
    if (NpLumiraView::Utf16ToUtf8(strWide) != std::string(pText, size)) __builtin_trap();
  } else if (strError.empty()) {
    __builtin_trap();
  }
  std::u16string strUnits(reinterpret_cast<const char16_t*>(pData), size / 2);
  std::string strUtf8 = NpLumiraView::Utf16ToUtf8(strUnits);
  std::u16string strBack;
  if (!NpLumiraView::Utf8ToUtf16(strUtf8.data(), uint32_t(strUtf8.size()), strBack, strError)) __builtin_trap();
  return 0;
}
