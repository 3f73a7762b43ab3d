#pragma once

// The control panel's commands without widgets: device manager, system settings, log query,
// record all and stop all, the record player, the user check and the screen lock, minimise and
// exit, the pan-tilt group's visibility, and the watchdog.
//
// User check: while the screen is locked every command but the pan-tilt pad and 1012 first asks
// for a confirmed user; the user-check button and exit always ask (an unlocked program must
// confirm its user to exit too).
//
// Programs: the watchdog (Watch) and the record player (Ostrel) are started by their absolute
// paths in the program folder and no chdir is made. A program counts as running when a process
// runs that program file (/proc); the watchdog is ended at exit by the PID this panel started,
// never by name, so another process of that name is never touched.

#include <cstdint>
#include <functional>
#include <string>

#include "CChildProcess.h"
#include "COrvaneCore.h"
#include "ShellInterfaces.h"

namespace OrvaneUi {

struct ControlPanelOptions {
  std::string strProgramFolder;
  uint16_t wRecordPlayerPort = Orvane::CWakeUpListener::kOstrelPort;
  uint32_t dwExitWaitMs = 3000;
  bool bStartWatchdog = true;
};

class CControlPanelController {
 public:
  CControlPanelController(Orvane::COrvaneCore& core, ShellState& state, IShellView& view,
                          IDialogFactory& dialogs, const ITextSource& texts,
                          ControlPanelOptions options);

  // The panel's start: its texts, and the watchdog when none runs.
  void Start();
  void OnCommand(int32_t nControlId);
  // The user check before a command: always, or only while the screen is locked. True when the
  // command may go on.
  bool UserCheck(bool bAlways);
  // The selection changed: the pan-tilt group shows for a selected P2P window with a MAC.
  void ShowPtzGroup();

  void RecordAll();
  void StopAll();
  void StartRecordPlayer();
  // The exit command: true when the program goes on to close.
  bool Exit();

  bool RecordingAll() const { return m_bRecordingAll; }
  KestoPlatform::CChildProcess& Watchdog() { return m_watchdog; }
  KestoPlatform::CChildProcess& RecordPlayer() { return m_recordPlayer; }
  std::string WatchdogPath() const { return m_options.strProgramFolder + "/Watch"; }
  std::string RecordPlayerPath() const { return m_options.strProgramFolder + "/Ostrel"; }
  // The P2P windows' pad and channel restart, and the snapshot with its notice (the program's P2P
  // shell sets both at start; the snapshot needs the selected window's player and the index).
  void SetPtzHandler(std::function<void(int32_t nWindow, int32_t nCommand)> fn) { m_fnPtz = std::move(fn); }
  void SetSnapshotHandler(std::function<void(int32_t nWindow)> fn) { m_fnSnapshot = std::move(fn); }
  void Snapshot();

 private:
  bool AnyDevice() const;

  Orvane::COrvaneCore& m_core;
  ShellState& m_state;
  IShellView& m_view;
  IDialogFactory& m_dialogs;
  const ITextSource& m_texts;
  const ControlPanelOptions m_options;
  bool m_bRecordingAll = false;
  std::string m_strTipNoDevice, m_strTipSuccess, m_strRecordAllStart, m_strRecordAllStop,
      m_strTipStopNoDevice, m_strTipStopSuccess;
  KestoPlatform::CChildProcess m_watchdog;
  KestoPlatform::CChildProcess m_recordPlayer;
  std::function<void(int32_t, int32_t)> m_fnPtz;
  std::function<void(int32_t)> m_fnSnapshot;
};

}  // namespace OrvaneUi
