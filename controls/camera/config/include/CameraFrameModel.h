#pragma once

// The camera dialog's frame without Qt: the column of navigation buttons (which are shown, where
// they stand, which is highlighted) and what a click does. The index of the current button is
// process-wide, so a frame opened again starts from the one the last frame left.

#include <cstdint>
#include <functional>
#include <vector>

namespace CameraConfig {

struct tagNavButton {
  int32_t nIndex;         // 0..8; 8 is the save button
  int32_t nControlId;     // 439 + index
  const char* pszBitmapKey;
  const char* pszTextKey;
  int32_t nTop;           // y of its rectangle (left 1, right 127, height 58)
};

class CCameraFrameModel {
 public:
  static constexpr int32_t kSaveButton = 8;
  static constexpr int32_t kButtonHeight = 58;

  // The buttons that are created, stacked from y 1 without gaps: the alarm button only with alarm
  // inputs, the storage button only with storage.
  static std::vector<tagNavButton> Buttons(bool bHasAlarmInputs, bool bHasStorage);

  // A click on button nIndex: fnShowGroup(index + 1) for a group button, fnSave for the save
  // button. Re-selecting the system button rebuilds group 1; re-selecting any other current
  // button does nothing.
  void SelectNavButton(int32_t nIndex, const std::function<void(int32_t nGroup)>& fnShowGroup);
  void OnSave(const std::function<void(int32_t)>& fnShowGroup, const std::function<void()>& fnSave);

  // The highlighted button (the current group's), -1 before the first selection.
  static int32_t Current();
  // Tests: the process starts again.
  static void ResetForTests();
};

}  // namespace CameraConfig
