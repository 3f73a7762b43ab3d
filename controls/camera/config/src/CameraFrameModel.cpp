/*
 * Lays out the navigation buttons of the camera dialog and keeps track of the current one, showing
 * page groups through a callback of the caller. The selection is a single file-level variable, so
 * it is shared by all callers and outlasts any one dialog; -1 means nothing has been selected yet.
 */
#include "CameraFrameModel.h"

namespace CameraConfig {

namespace {

int32_t s_nCurrent = -1;

const tagNavButton kButtons[] = {
    {0, 439, "IDB_TABS_BITMAP1", "IDS_TABS_01", 0}, {1, 440, "IDB_TABS_BITMAP2", "IDS_TABS_02", 0},
    {2, 441, "IDB_TABS_BITMAP3", "IDS_TABS_03", 0}, {3, 442, "IDB_TABS_BITMAP4", "IDS_TABS_04", 0},
    {4, 443, "IDB_TABS_BITMAP5", "IDS_TABS_05", 0}, {5, 444, "IDB_TABS_BITMAP6", "IDS_TABS_06", 0},
    {6, 445, "IDB_TABS_BITMAP7", "IDS_TABS_07", 0}, {7, 446, "IDB_TABS_BITMAP8", "IDS_TABS_08", 0},
    {8, 447, "IDB_TABS_BITMAP9", "IDS_TABS_09", 0},
};

}  // namespace

std::vector<tagNavButton> CCameraFrameModel::Buttons(bool bHasAlarmInputs, bool bHasStorage) {
  std::vector<tagNavButton> vecButtons;
  int32_t nTop = 1;
  for (tagNavButton stButton : kButtons) {
    if ((stButton.nIndex == 2 && !bHasAlarmInputs) || (stButton.nIndex == 5 && !bHasStorage)) continue;
    // The position advances for shown buttons only, so a hidden one leaves no gap, while nIndex
    // keeps its fixed value.
    stButton.nTop = nTop;
    nTop += kButtonHeight;
    vecButtons.push_back(stButton);
  }
  return vecButtons;
}

void CCameraFrameModel::SelectNavButton(int32_t nIndex, const std::function<void(int32_t)>& fnShowGroup) {
  if (nIndex < 0 || nIndex > kSaveButton) return;
  const bool bGroup = nIndex < kSaveButton;
  if (s_nCurrent == -1) {
    if (bGroup && fnShowGroup) fnShowGroup(nIndex + 1);
    s_nCurrent = nIndex;
    return;
  }
  // Selecting the current button again does nothing, except for button 0, whose group is shown
  // anew. Groups count from 1, buttons from 0.
  if (s_nCurrent != 0 && s_nCurrent == nIndex) return;
  if (bGroup && fnShowGroup) fnShowGroup(nIndex + 1);
  // The save button is never highlighted: the group button stays current.
  if (bGroup) s_nCurrent = nIndex;
}

void CCameraFrameModel::OnSave(const std::function<void(int32_t)>& fnShowGroup, const std::function<void()>& fnSave) {
  SelectNavButton(kSaveButton, fnShowGroup);
  if (fnSave) fnSave();
}

int32_t CCameraFrameModel::Current() { return s_nCurrent; }
void CCameraFrameModel::ResetForTests() { s_nCurrent = -1; }

}  // namespace CameraConfig
