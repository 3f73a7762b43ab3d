#pragma once

// Keyboard navigation of the playback windows while the control sits in a browser page: the
// tool bar's hook passes a Tab key to the watched window (message 1147), and the window answers
// with its own dialog navigation.

#include <Qt>

namespace NvrPlayback {

// 1 for Tab (forward), -1 for Shift+Tab or Backtab, 0 for any other key.
inline int TabDirection(int nKey, int nModifiers) {
  if (nKey == Qt::Key_Backtab) return -1;
  if (nKey != Qt::Key_Tab) return 0;
  return (nModifiers & Qt::ShiftModifier) != 0 ? -1 : 1;
}

}  // namespace NvrPlayback
