#pragma once

// The snapshot notice's fade and slide on the 100 ms ticks of its timer (123321): it fades in by 30
// of 255 a tick; at full opacity it stays 5 s while the cursor is away, then slides down 20 pixels
// a tick and is hidden once its top is below the screen. The cursor over it raises the opacity,
// restarts the 5 s and brings it back up to the screen's edge.

#include <cstdint>

namespace Orvane {

class CSnapNoticeModel {
 public:
  static constexpr int32_t kStep = 30;
  static constexpr int32_t kOpaque = 255;
  static constexpr int32_t kTickMs = 100;
  static constexpr int32_t kShowMs = 5000;
  static constexpr int32_t kSlidePixels = 20;

  // What a tick asks of the window.
  struct Step {
    int32_t nTop = 0;    // the window's new top
    bool bHide = false;  // hidden now (the timer stops)
  };

  // A new notice: opacity 1, nothing shown yet.
  CSnapNoticeModel() = default;
  // The opacity the window is given at its creation (opacity + 30, the field itself unchanged).
  int32_t InitialWindowOpacity() const { return Clamp(m_nOpacity + kStep); }
  // Hidden: opacity 1, shown time 0.
  void OnHidden();
  // Shown: when it was not visible yet, the opacity rises by 30; true when the timer must start.
  bool OnShown(bool bWasVisible);
  Step Tick(bool bCursorInside, int32_t nTop, int32_t nHeight, int32_t nScreenHeight);
  // A press on the notice's body.
  void OnPressed();

  int32_t Opacity() const { return m_nOpacity; }
  int32_t ShownMs() const { return m_nShownMs; }

 private:
  static int32_t Clamp(int32_t nValue) { return nValue > kOpaque ? kOpaque : nValue; }
  void Raise() { m_nOpacity = Clamp(m_nOpacity + kStep); }

  int32_t m_nOpacity = 1;
  int32_t m_nShownMs = 0;
};

}  // namespace Orvane
