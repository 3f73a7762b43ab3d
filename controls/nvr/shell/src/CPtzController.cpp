/*
 * Translates numeric button ids into commands on the Ptz object given to SetPtz. Press and Release
 * become start and stop through Action, except for id 1204, which toggles on each press. The speed
 * picked by SetSpeedButton goes along with the movements, zoom, focus and iris that follow.
 * Without a Ptz object no command goes out.
 */
#include "CPtzController.h"

#include "Ptz.h"
#include "UserRights.h"

namespace NvrShell {

namespace {
constexpr int32_t kPtzRight = 8;
constexpr int32_t kCentre = 1204;
}  // namespace

// The raw pointer is used by later calls, so the object must outlive them or be replaced here
// first. Both toggles are cleared because they describe what was started on the previous object.
bool CPtzController::SetPtz(NCL::Ptz* pPtz, int32_t nChannel) {
  m_pPtz = pPtz;
  // The test for a negative channel must stay ahead of the cast, which would turn -1 into
  // 4294967295.
  m_bEnabled = pPtz != nullptr && nChannel >= 0 &&
               NvrCommon::UserRights::Instance().HasRight(kPtzRight, static_cast<uint32_t>(nChannel), false);
  m_bRecordingPattern = false;
  m_bCentreLatched = false;
  return m_bEnabled;
}

void CPtzController::Action(int32_t nId, bool bStart) {
  if (m_pPtz == nullptr) return;
  const NCL::Ptz::Action eAction = bStart ? NCL::Ptz::eStart : NCL::Ptz::eStop;
  switch (nId) {
    case 1200: m_pPtz->Move23(eAction, m_nSpeed); break;
    case 1201: m_pPtz->Move21(eAction, m_nSpeed); break;
    case 1202: m_pPtz->Move24(eAction, m_nSpeed); break;
    case 1203: m_pPtz->Move22(eAction, m_nSpeed); break;
    case 1204: m_pPtz->Move29(eAction, m_nSpeed); break;
    case 1216: m_pPtz->Zoom11(eAction, m_nSpeed); break;
    case 1217: m_pPtz->Zoom12(eAction, m_nSpeed); break;
    case 1218: m_pPtz->Focus14(eAction, m_nSpeed); break;
    case 1219: m_pPtz->Focus13(eAction, m_nSpeed); break;
    case 1220: m_pPtz->Iris16(eAction, m_nSpeed); break;
    case 1221: m_pPtz->Iris15(eAction, m_nSpeed); break;
    default: break;
  }
}

void CPtzController::Press(int32_t nId) {
  if (nId == kCentre) {
    // The first press sends a start and sets the latch, the second sends a stop and clears it.
    Action(nId, !m_bCentreLatched);
    m_bCentreLatched = !m_bCentreLatched;
    return;
  }
  Action(nId, true);
}

void CPtzController::Release(int32_t nId) {
  if (nId == kCentre) return;  // the latch holds until the next press
  Action(nId, false);
}

void CPtzController::SetSpeedButton(int32_t nId) {
  // Maps the ids to speeds 0 to 10, so 1208 gives 3. Other ids leave the speed as it is.
  if (nId >= 1205 && nId <= 1215) m_nSpeed = nId - 1205;
}

void CPtzController::SwitchFunction(int32_t nIndex, bool bOn) {
  if (m_pPtz == nullptr) return;
  switch (nIndex) {
    case 0: m_pPtz->Osd(bOn); break;
    case 1: m_pPtz->Wiper(bOn); break;
    case 2: m_pPtz->AutoScan(bOn); break;
    default: break;
  }
}

// Returns whether the number lies in 1 to 256, even when there is no Ptz object. Reading stops at
// the first character that is not a digit: "12a" counts as 12, while an empty text gives 0 and is
// refused.
bool CPtzController::PresetButton(int32_t nId, std::string_view strNumber) {
  int64_t nNumber = 0;
  std::size_t i = 0;
  for (; i < strNumber.size() && i < 255 && strNumber[i] >= '0' && strNumber[i] <= '9'; ++i) {
    nNumber = nNumber * 10 + (strNumber[i] - '0');
    if (nNumber > 1000) break;  // far out of range already; no overflow
  }
  if (nNumber < 1 || nNumber > 256) return false;
  if (m_pPtz == nullptr) return true;
  // The commands count presets from zero, so the typed 1 goes out as 0 and 256 as 255.
  if (nId == 1224) m_pPtz->Preset40(static_cast<int32_t>(nNumber - 1));
  if (nId == 1225) m_pPtz->Preset42(static_cast<int32_t>(nNumber - 1));
  return true;
}

bool CPtzController::SequenceButton(int32_t nId, int32_t nSequence) {
  if (nId == 1227) return false;
  if (m_pPtz == nullptr) return true;
  if (nId == 1228) m_pPtz->Command54(nSequence);
  if (nId == 1229) m_pPtz->Command55(nSequence);
  return true;
}

// Returns true while no pattern is being recorded. Button 1230 sends Command61 to begin and
// Command62 to end; the flag flips only when the device took the command, so after a refusal the
// next press tries the same command again.
bool CPtzController::PatternButton(int32_t nId, int32_t nPattern) {
  if (m_pPtz == nullptr) return !m_bRecordingPattern;
  if (nId == 1230) {
    // The commands answer false when the device took them.
    if (!m_bRecordingPattern) {
      if (!m_pPtz->Command61(nPattern)) m_bRecordingPattern = true;
    } else if (!m_pPtz->Command62(nPattern)) {
      m_bRecordingPattern = false;
    }
  } else if (nId == 1231) {
    m_pPtz->Command63(nPattern);
  } else if (nId == 1232) {
    m_pPtz->Command64(nPattern);
  }
  return !m_bRecordingPattern;
}

}  // namespace NvrShell
