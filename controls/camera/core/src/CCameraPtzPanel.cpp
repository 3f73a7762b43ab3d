/*
 * Translates the PTZ panel's button ids into PTZ codes and sends them through the object given to
 * SetPtz. Press, Release and ClickCentre end in Run, which chooses between a position, a movement
 * and a plain command; the auxiliary, preset, cruise, track and menu buttons send their codes
 * directly. Without a PTZ object nothing is sent and these methods answer false. The movement mode
 * is not held here but in the process-wide value that InitialiseType and SelectType set.
 */
#include "CCameraPtzPanel.h"

#include "CCameraDevice.h"
#include "CameraRules.h"
#include "Ptz.h"

namespace CameraCore {

namespace {
constexpr int32_t kCentreButton = 1204;
constexpr int32_t kFirstSpeedButton = 1205;
constexpr int32_t kLastSpeedButton = 1215;
constexpr int32_t kFirstPositionButton = 8000;
constexpr int32_t kLastPositionButton = 8002;
}  // namespace

// The two latches describe the previous PTZ object and are cleared with it; speed and type
// selection stay. The pointer is only borrowed, so it has to outlive its use here.
void CCameraPtzPanel::SetPtz(NCL::Ptz* pPtz) {
  m_pPtz = pPtz;
  m_bCentrePressed = false;
  m_bTrackRecording = false;
}

// 0 means the id has no code, and Press and Run take it as a refusal.
uint32_t CCameraPtzPanel::CodeOfButton(int32_t nButton) {
  switch (nButton) {
    case 1200: return 23;
    case 1201: return 21;
    case 1202: return 24;
    case 1203: return 22;
    case 1204: return 29;
    case 1217: return 11;
    case 1216: return 12;
    case 1218: return 14;
    case 1219: return 13;
    case 1220: return 16;
    case 1221: return 15;
    case 8000: return 71;
    case 8001: return 72;
    case 8002: return 73;
    default: return 0;
  }
}

// Position buttons use nValue and ignore nAction; all the others use nAction and ignore nValue.
bool CCameraPtzPanel::Run(int32_t nButton, int32_t nAction, int32_t nValue) {
  const uint32_t dwCode = CodeOfButton(nButton);
  if (dwCode == 0 || m_pPtz == nullptr) return false;
  if (nButton >= kFirstPositionButton && nButton <= kLastPositionButton) {
    return PtzPosition(*m_pPtz, dwCode, nValue, m_nSpeed);
  }
  if ((dwCode >= 21 && dwCode <= 24) || dwCode == 29) return PtzMove(*m_pPtz, dwCode, nAction, m_nSpeed);
  return PtzCommand(*m_pPtz, dwCode, nAction, m_nSpeed);
}

// kPressMarker counts only while the cursor is on the button, kRemoteMarker skips that test. Both
// are replaced by 0 before sending; any other value is passed on as it is.
bool CCameraPtzPanel::Press(int32_t nButton, int32_t nValue, bool bCursorOnButton) {
  if (CodeOfButton(nButton) == 0) return false;
  if (nValue == kPressMarker && !bCursorOnButton) return false;
  const int32_t nPassed = (nValue == kPressMarker || nValue == kRemoteMarker) ? 0 : nValue;
  return Run(nButton, 1, nPassed);
}

// Only the two marker values are followed by a stop. A position is a single command, so its
// buttons send nothing on release.
bool CCameraPtzPanel::Release(int32_t nButton, int32_t nValue) {
  if (nValue != kPressMarker && nValue != kRemoteMarker) return false;
  if (nButton >= kFirstPositionButton && nButton <= kLastPositionButton) return false;
  return Run(nButton, 0, 0);
}

bool CCameraPtzPanel::IsCentreLatching() const { return PtzMoveMode() != kPtzOsdMenu; }

// Successive clicks send action 1, then 0. The latch turns whatever the send answers.
bool CCameraPtzPanel::ClickCentre() {
  if (m_pPtz == nullptr) return false;
  m_bCentrePressed = !m_bCentrePressed;
  return Run(kCentreButton, m_bCentrePressed ? 1 : 0, 0);
}

// Ids 1205 to 1215 stand for speeds 0 to 10, so 1208 sets 3; other ids leave the speed alone.
void CCameraPtzPanel::SetSpeedButton(int32_t nButton) {
  if (nButton >= kFirstSpeedButton && nButton <= kLastSpeedButton) m_nSpeed = nButton - kFirstSpeedButton;
}

// The entry number, 0 to 6, is itself the code sent.
bool CCameraPtzPanel::Aux(int32_t nEntry, bool bOn) {
  if (m_pPtz == nullptr || nEntry < 0 || nEntry > 6) return false;
  return PtzCommand(*m_pPtz, static_cast<uint32_t>(nEntry), bOn ? 1 : 0);
}

bool CCameraPtzPanel::PresetButton(int32_t nButton, int32_t nIndex) {
  if (m_pPtz == nullptr) return false;
  if (nButton == 1224) return PtzCommand(*m_pPtz, 40, nIndex);
  if (nButton == 1225) return PtzCommand(*m_pPtz, 42, nIndex);
  return false;
}

bool CCameraPtzPanel::CruiseButton(int32_t nButton, int32_t nIndex,
                                   const std::function<void(NCL::Ptz&, int32_t)>& fnEditor) {
  if (m_pPtz == nullptr) return false;
  switch (nButton) {
    case 1227: {
      // The order matters: 55 and 51 go out before the editor runs and 52 after it, all for the
      // same index. Only the result of 52 is returned.
      PtzCommand(*m_pPtz, 55, nIndex);
      PtzCommand(*m_pPtz, 51, nIndex);
      if (fnEditor) fnEditor(*m_pPtz, nIndex);
      return PtzCommand(*m_pPtz, 52, nIndex);
    }
    case 1228: return PtzCommand(*m_pPtz, 54, nIndex);
    case 1229: return PtzCommand(*m_pPtz, 55, nIndex);
    default: return false;
  }
}

bool CCameraPtzPanel::TrackButton(int32_t nButton, int32_t nIndex) {
  if (m_pPtz == nullptr) return false;
  switch (nButton) {
    case 1230: {
      const bool bOk = PtzCommand(*m_pPtz, m_bTrackRecording ? 62 : 61, nIndex);
      // Turned only after a successful send, so a failed 61 is tried again as 61 and not answered
      // with 62.
      if (bOk) m_bTrackRecording = !m_bTrackRecording;
      return bOk;
    }
    case 1231: return PtzCommand(*m_pPtz, 63, nIndex);
    case 1232: return PtzCommand(*m_pPtz, 64, nIndex);
    default: return false;
  }
}

bool CCameraPtzPanel::OsdMenu() { return m_pPtz != nullptr && PtzCommand(*m_pPtz, 70, 1); }

// For a model without a type box neither the selection nor the process-wide mode is changed.
std::optional<int32_t> CCameraPtzPanel::InitialiseType(int32_t nModel) {
  const std::optional<tagPtzTypeBox> box = PtzTypeBoxOf(nModel);
  if (!box) return std::nullopt;
  m_nTypeSelection = box->nSelected;
  SetPtzMoveMode(box->nMode);
  return box->nSelected;
}

void CCameraPtzPanel::SelectType(int32_t nSelection) {
  m_nTypeSelection = nSelection;
  SetPtzMoveMode(PtzModeOfSelection(nSelection));
}

}  // namespace CameraCore
