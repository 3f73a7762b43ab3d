#include "CCompatibleBitmap.h"

#include <cerrno>
#include <new>

#include "CCompatibleDC.h"
#include "SdkLog.h"

namespace System {

CCompatibleBitmap::~CCompatibleBitmap() { Release(); }

void CCompatibleBitmap::Release() {
  // Selected out before it is freed, so that the context never draws into freed memory. The
  // context is left with no bitmap rather than the one from before, which may be gone by now.
  if (m_pContext != nullptr && m_pContext->GetSurface().pPixels == m_pPixels.get()) {
    m_pContext->SelectSurface(CMemoryContext::tagSurface{});
  }
  m_pContext = nullptr;
  m_pPixels.reset();
  m_bMade = false;
}

int CCompatibleBitmap::Initialize(CCompatibleDC& dc) {
  if (m_bMade) {
    SdkLog("CCompatibleBitmap::Initialize The Bitmap Already Init\n");
    Release();
  }
  CMemoryContext* pContext = dc.GetContext();
  if (pContext == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  int32_t iWidth = dc.GetWidth();
  int32_t iHeight = dc.GetHeight();
  uint64_t qwDots = static_cast<uint64_t>(iWidth) * static_cast<uint64_t>(iHeight);
  if (iWidth < 0 || iHeight < 0 || qwDots > kMaxDots) {
    SDK_LOG_SYSERR_CODE(ENOMEM);
    return 1;
  }
  if (qwDots > 0) {
    // Zeroed: a new bitmap is black until its background is drawn.
    m_pPixels.reset(new (std::nothrow) uint8_t[qwDots]());
    if (!m_pPixels) {
      SDK_LOG_SYSERR_CODE(ENOMEM);
      return 1;
    }
  }
  CMemoryContext::tagSurface surface;
  surface.pPixels = m_pPixels.get();
  surface.m_nWidth = qwDots > 0 ? iWidth : 0;
  surface.m_nHeight = qwDots > 0 ? iHeight : 0;
  pContext->SelectSurface(surface);
  m_pContext = pContext;
  m_bMade = true;
  return 0;
}

int CCompatibleBitmap::RedrawBackground(CCompatibleDC& dc) {
  CMemoryContext* pContext = dc.GetContext();
  if (pContext == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwBrushColour = CMemoryContext::kColourWhite;
  pContext->FillRect(0, 0, dc.GetWidth(), dc.GetHeight(), m_dwBrushColour);
  return 0;
}

}  // namespace System
