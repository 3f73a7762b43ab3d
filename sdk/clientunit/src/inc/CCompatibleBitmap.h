#pragma once

// The bitmap that the text lattice draws into: as large as the context's last text, selected into
// the context while it lives. Used by one thread at a time.

#include <cstdint>
#include <memory>

#include "CMemoryContext.h"

namespace System {

class CCompatibleDC;

class CCompatibleBitmap {
 public:
  // The most dots one bitmap may have (64 MiB of grey levels); a larger text is refused as a
  // bitmap that cannot be made.
  static constexpr uint64_t kMaxDots = uint64_t{1} << 26;

  CCompatibleBitmap() = default;
  // Selects the bitmap out of its context and frees it; the context must still be there.
  virtual ~CCompatibleBitmap();
  CCompatibleBitmap(const CCompatibleBitmap&) = delete;
  CCompatibleBitmap& operator=(const CCompatibleBitmap&) = delete;

  // Makes a bitmap of the context's width and height and selects it into the context in place of
  // the one selected there (a bitmap made here before is selected out and freed first). A size of 0 makes a bitmap without dots. 0; 1
  // for a context that is not initialised ("Failed") or a bitmap that cannot be had (system
  // error).
  int Initialize(CCompatibleDC& dc);
  // Fills the rectangle from (0, 0) to the context's width and height with a white brush. 0; 1
  // ("Failed") for a context that is not initialised.
  int RedrawBackground(CCompatibleDC& dc);

 private:
  void Release();

  std::unique_ptr<uint8_t[]> m_pPixels;
  bool m_bMade = false;
  // The colour of the brush the background is cleared with; kColourInvalid while none is made.
  uint32_t m_dwBrushColour = CMemoryContext::kColourInvalid;
  // The context the bitmap was selected into.
  CMemoryContext* m_pContext = nullptr;
};

}  // namespace System
