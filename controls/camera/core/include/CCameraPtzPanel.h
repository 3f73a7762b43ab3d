#pragma once

// The camera PTZ panel without its window: every button bound to one device code of the
// selected channel's command object, the speed level, the auxiliary outputs, presets, cruises,
// tracks, the OSD menu and the PTZ type with its movement mode. Presses and releases come as the
// panel's messages 1139 / 1140 with a button id and a value: 0 from the button itself (the
// cursor must lie on it), 1 from the grid, anything else an absolute position (ids 8000-8002,
// value + 65535). UI thread.

#include <cstdint>
#include <functional>
#include <optional>

namespace NCL {
class Ptz;
}

namespace CameraCore {

class CCameraPtzPanel {
 public:
  static constexpr int32_t kPressMarker = 0;
  static constexpr int32_t kRemoteMarker = 1;

  // Binds the channel's command object (null: the panel is disabled, nothing is sent). The
  // boxes go back to their first entries and the track toggle is cleared.
  void SetPtz(NCL::Ptz* pPtz);
  NCL::Ptz* GetPtz() const { return m_pPtz; }

  // The device code of a press/release button (1200-1204, 1216-1221, 8000-8002); 0 for another.
  static uint32_t CodeOfButton(int32_t nButton);

  // 1139: false when nothing was sent (no command, the cursor off the button, the mode).
  bool Press(int32_t nButton, int32_t nValue, bool bCursorOnButton);
  // 1140: release with value 0 for markers 0 and 1; other values send nothing.
  bool Release(int32_t nButton, int32_t nValue);

  // The centre button latches (a press, then at the next click the release) except in the
  // OSD-menu mode, where it presses and releases like the others.
  bool IsCentreLatching() const;
  // A click on the latching centre: press or release by the latch.
  bool ClickCentre();

  // 1205 -> 0 .. 1215 -> 10.
  void SetSpeedButton(int32_t nButton);
  int32_t Speed() const { return m_nSpeed; }

  // The auxiliary box entry 0..6 (codes 0..6) switched on (1222) or off (1223).
  bool Aux(int32_t nEntry, bool bOn);
  // Preset box index 0..127: 1224 code 40, 1225 code 42; 1226 does nothing.
  bool PresetButton(int32_t nButton, int32_t nIndex);
  // Cruise box index n: 1227 codes 55, 51, the editor, 52; 1228 code 54; 1229 code 55.
  bool CruiseButton(int32_t nButton, int32_t nIndex, const std::function<void(NCL::Ptz&, int32_t)>& fnEditor);
  // Track box index n: 1230 toggles 61 / 62 by the answer; 1231 code 63; 1232 code 64.
  bool TrackButton(int32_t nButton, int32_t nIndex);
  bool IsTrackRecording() const { return m_bTrackRecording; }
  // 1309: code 70 with 1.
  bool OsdMenu();

  // The PTZ type box of the model at creation (sets the process's movement mode), and a new
  // selection.
  std::optional<int32_t> InitialiseType(int32_t nModel);
  void SelectType(int32_t nSelection);
  int32_t TypeSelection() const { return m_nTypeSelection; }

 private:
  bool Run(int32_t nButton, int32_t nAction, int32_t nValue);

  NCL::Ptz* m_pPtz = nullptr;
  int32_t m_nSpeed = 5;
  bool m_bCentrePressed = false;
  bool m_bTrackRecording = false;
  int32_t m_nTypeSelection = 1;
};

}  // namespace CameraCore
