#include "CControlPanelController.h"

#include <unistd.h>

#include <string>

#include "CProcessList.h"
#include "CSettingsFile.h"
#include "OrvaneLog.h"
#include "ShellIds.h"

namespace OrvaneUi {

CControlPanelController::CControlPanelController(Orvane::COrvaneCore& core, ShellState& state,
                                                 IShellView& view, IDialogFactory& dialogs,
                                                 const ITextSource& texts,
                                                 ControlPanelOptions options)
    : m_core(core),
      m_state(state),
      m_view(view),
      m_dialogs(dialogs),
      m_texts(texts),
      m_options(std::move(options)) {}

void CControlPanelController::Start() {
  m_strTipNoDevice = m_texts.Text("IDS_TIP_RECORD_NO_DEVICE");
  m_strTipSuccess = m_texts.Text("IDS_TIP_RECORD_SUCCESS");
  m_strRecordAllStart = m_texts.Text("IDS_RECORD_ALL_START");
  m_strRecordAllStop = m_texts.Text("IDS_RECORD_ALL_STOP");
  m_strTipStopNoDevice = m_texts.Text("IDS_TIP_RECORD_STOP_NO_DEVICE");
  m_strTipStopSuccess = m_texts.Text("IDS_TIP_RECORD_STOP_SUCCESS");
  if (!m_options.bStartWatchdog) return;
  if (!KestoPlatform::CProcessList::IsProgramRunning(WatchdogPath()) &&
      !m_watchdog.Start(WatchdogPath(), {std::to_string(getpid())})) {
    ORVANE_LOG("the watchdog %s cannot be started", WatchdogPath().c_str());
  }
}

bool CControlPanelController::UserCheck(bool bAlways) {
  if (!bAlways && !m_state.bUiLocked.load()) return true;
  // Only a confirmed login lets the command go on; cancel and Esc leave it undone.
  return m_dialogs.UserCheck() == 1;
}

bool CControlPanelController::AnyDevice() const {
  for (int32_t i = 0; i < Orvane::kWindowCount; ++i) {
    // A device added by hand has no MAC and is a device all the same.
    if (m_core.Slots().Get(i).HasDevice()) return true;
  }
  return false;
}

void CControlPanelController::OnCommand(int32_t nControlId) {
  switch (nControlId) {
    case kBtnUnlock:
      if (m_state.bUiLocked.load()) UserCheck(false);
      return;
    case kBtnDeviceManager:
      if (UserCheck(false)) m_dialogs.DeviceManager();
      return;
    case kBtnSystemSettings:
      if (UserCheck(false)) m_dialogs.SystemSettings();
      return;
    case kBtnRecordAll:
      RecordAll();
      return;
    case kBtnStopAll:
      StopAll();
      return;
    case kBtnRecordPlayer:
      if (UserCheck(false)) StartRecordPlayer();
      return;
    case kBtnSnapshot:
      if (UserCheck(false)) Snapshot();
      return;
    case kBtnUserCheck:
      UserCheck(true);
      return;
    case kBtnLogQuery:
      if (UserCheck(false)) m_dialogs.LogQuery();
      return;
    case kBtnMinimise:
      if (!UserCheck(false)) return;
      m_view.HideTip();
      m_view.MinimiseToTray();
      return;
    case kBtnExit:
      Exit();
      return;
    case kBtnPtzUp:
    case kBtnPtzDown:
    case kBtnPtzLeft:
    case kBtnPtzRight:
    case kBtnPtzStop: {
      const int32_t nWindow = m_view.SelectedWindow();
      if (nWindow < 0 || !m_view.IsVideoOn(nWindow) || !m_fnPtz) return;
      const int32_t nCommand = nControlId == kBtnPtzUp     ? 9
                               : nControlId == kBtnPtzDown ? 10
                               : nControlId == kBtnPtzLeft ? 11
                               : nControlId == kBtnPtzRight ? 12 : 0;
      m_fnPtz(nWindow, nCommand);
      return;
    }
    case kBtnReopenP2P:
      if (m_fnPtz && m_view.SelectedWindow() >= 0) m_fnPtz(m_view.SelectedWindow(), -1);
      return;
    default:
      return;
  }
}

void CControlPanelController::RecordAll() {
  if (!UserCheck(false)) return;
  if (!AnyDevice()) {
    m_view.ShowTip(m_strTipNoDevice);
    return;
  }
  m_core.Recording().StartAllRecordings();
  m_bRecordingAll = true;
  m_view.SetRecordButtons(true);
  m_view.ShowTip(m_strTipSuccess);
  m_view.SetStatusRecordText(m_strRecordAllStop);
}

void CControlPanelController::StopAll() {
  if (!UserCheck(false)) return;
  if (!AnyDevice()) {
    m_view.ShowTip(m_strTipStopNoDevice);
    return;
  }
  if (m_view.AskPrompt(m_texts.Text("IDS_PROMPT"), m_texts.Text("IDS_PROMPT_STOP_ALL_RECORD_ASK"),
                       1) != 1) {
    return;
  }
  // Its workers are not waited for.
  m_core.Recording().StopAllRecordings(false);
  m_bRecordingAll = false;
  m_view.SetRecordButtons(false);
  m_view.ShowTip(m_strTipStopSuccess);
  m_view.SetStatusRecordText(m_texts.Text("IDS_RECORD_ALL_START"));
}

void CControlPanelController::StartRecordPlayer() {
  const std::string strPath = RecordPlayerPath();
  if (m_recordPlayer.IsRunning() || KestoPlatform::CProcessList::IsProgramRunning(strPath)) {
    Orvane::CWakeUpListener::SendWakeUp(m_options.wRecordPlayerPort);
    return;
  }
  // The start's result is not shown; a record player that is not there is only logged.
  if (!m_recordPlayer.Start(strPath)) ORVANE_LOG("the record player %s cannot be started", strPath.c_str());
}

void CControlPanelController::Snapshot() {
  const int32_t nWindow = m_view.SelectedWindow();
  if (nWindow >= 0 && m_fnSnapshot) m_fnSnapshot(nWindow);
}

bool CControlPanelController::Exit() {
  // The exit flag is set only once the user is confirmed, so a cancelled exit leaves the program
  // running as before (finished files still go through the index queue).
  if (!UserCheck(true)) return false;
  m_core.AppExiting().store(true);
  const std::string strUser = m_core.Settings().CurrentUser();
  m_core.OperationLog().Write(strUser, m_core.Clock().Now(), Orvane::eLogProgramExit, strUser);
  if (!m_core.StopRecordingsForExit(m_options.dwExitWaitMs)) {
    ORVANE_LOG("not every recording stopped within %u ms", m_options.dwExitWaitMs);
  }
  // Only the watchdog this panel started is ended, by its PID.
  m_watchdog.Terminate();
  m_view.CloseMainWindow();
  return true;
}

void CControlPanelController::ShowPtzGroup() {
  const int32_t nWindow = m_view.SelectedWindow();
  if (nWindow < 0) return;
  const Orvane::ChannelRecord stSlot = m_core.Slots().Get(nWindow);
  m_view.ShowPtzGroup(stSlot.IsP2P() && !stSlot.m_strMAC.empty());
}

}  // namespace OrvaneUi
