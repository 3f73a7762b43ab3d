#pragma once

// What the P2P path and the snapshots add to the shell: the remote replay dialog of a P2P window
// (the dialog factory's RemoteReplay), the control panel's pan-tilt pad and channel restart on the
// window's P2P channel, and the snapshot command with its notice and viewer.
//
// As a dialog factory it is the last of the program's chain (the device management dialogs, then
// the login and settings dialogs, then this): it has the replay dialog only. A user check that
// reaches it confirms nobody (only the login dialog confirms a user), and a request for another
// dialog opens nothing and is logged as not wired.

#include <QPointer>
#include <functional>
#include <memory>

#include "CControlPanelController.h"
#include "COrvaneCore.h"
#include "CP2PPath.h"
#include "CSnapViewerModel.h"
#include "CSnapshotIndex.h"
#include "CSnapshotTaker.h"
#include "IClock.h"
#include "ShellInterfaces.h"

class QWidget;

namespace OrvaneUi {

class CSnapTipsDlg;
class CReplayDlg;

class CP2PShell : public IDialogFactory {
 public:
  CP2PShell(Orvane::COrvaneCore& core, Orvane::CP2PPath& path, const ITextSource& texts,
            std::string strDataRoot, Orvane::IClock& clock);
  ~CP2PShell() override;

  // The owner of the dialogs (the main window).
  void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
  // The control panel's pad, channel restart and snapshot go here.
  void Attach(CControlPanelController& panel);

  // Not confirmed (0): the login dialog does the user check.
  int32_t UserCheck() override;
  void DeviceManager() override;
  void SystemSettings() override;
  void LogQuery() override;
  void QuickAdd(int32_t nWindow) override;
  // Runs the replay dialog of the window modally; false for a window without a P2P device or a
  // program without P2P.
  bool RemoteReplay(int32_t nWindow) override;
  // The snapshot command of a window: the picture, its index row and the notice.
  void Snapshot(int32_t nWindow);
  // The pad (9 up, 10 down, 11 left, 12 right, 0 stop) and, for -1, the channel's restart.
  void Ptz(int32_t nWindow, int32_t nCommand);

  CSnapTipsDlg* Notice() const { return m_pNotice; }
  // The open replay dialog (null when none), for the tests' offscreen wiring.
  CReplayDlg* OpenReplay() const { return m_pReplay; }
  // Called with the replay dialog right after it is shown (tests drive it from there).
  void SetReplayShownHook(std::function<void(CReplayDlg&)> fn) { m_fnReplayShown = std::move(fn); }
  Orvane::CSnapshotIndex& Index() { return m_index; }

 private:
  Orvane::COrvaneCore& m_core;
  Orvane::CP2PPath& m_path;
  const ITextSource& m_texts;
  Orvane::IClock& m_clock;
  Orvane::CSnapshotIndex m_index;
  Orvane::CSnapshotTaker m_taker;
  Orvane::CSnapViewerModel m_viewerModel;
  QPointer<QWidget> m_pOwner;
  CSnapTipsDlg* m_pNotice = nullptr;
  CReplayDlg* m_pReplay = nullptr;
  std::function<void(CReplayDlg&)> m_fnReplayShown;
};

}  // namespace OrvaneUi
