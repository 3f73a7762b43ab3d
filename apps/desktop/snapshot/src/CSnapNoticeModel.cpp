/*
 * Computes the notice's opacity, shown time and position tick by tick; the caller applies the
 * returned step to the window.
 */
#include "CSnapNoticeModel.h"

namespace Orvane {

void CSnapNoticeModel::OnHidden() {
  m_nOpacity = 1;
  m_nShownMs = 0;
}

bool CSnapNoticeModel::OnShown(bool bWasVisible) {
  if (bWasVisible) return false;
  Raise();
  return true;
}

CSnapNoticeModel::Step CSnapNoticeModel::Tick(bool bCursorInside, int32_t nTop, int32_t nHeight,
                                              int32_t nScreenHeight) {
  Step stStep{nTop, false};
  if (bCursorInside) {
    Raise();
    m_nShownMs = 0;
    if (stStep.nTop + nHeight > nScreenHeight) stStep.nTop = nScreenHeight - nHeight;
  }
  // With the cursor inside this is the tick's second rise, 60 in all.
  Raise();
  if (m_nOpacity < kOpaque) return stStep;
  m_nShownMs += kTickMs;
  // The 50th tick at full opacity reaches 5000 and still stays; the 51st slides.
  if (m_nShownMs > kShowMs) {
    stStep.nTop += kSlidePixels;
    stStep.bHide = stStep.nTop > nScreenHeight;
  }
  return stStep;
}

void CSnapNoticeModel::OnPressed() {
  Raise();
  m_nShownMs = 0;
}

}  // namespace Orvane
