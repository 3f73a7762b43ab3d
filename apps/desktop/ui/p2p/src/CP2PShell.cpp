/*
 * Routes the control panel's commands to the P2P channel and runs the replay and snapshot windows.
 * Attach hands the panel two callbacks that capture this object, so the shell must outlive the
 * panel's use of them. A replay builds a controller and a modal dialog on the stack for one run,
 * while a snapshot goes from the taker to a notice window that is made on first use and then kept.
 * The taker and the viewer model share one snapshot index.
 */
#include "CP2PShell.h"

#include <QTimer>

#include "CReplayDlg.h"
#include "CSnapDlg.h"
#include "CSnapTipsDlg.h"
#include "OrvaneLog.h"
#include "ShellInterfaces.h"

namespace OrvaneUi {

namespace {

// Falls back to the id itself when the text source gives an empty string, so a missing caption
// shows as its id.
QString Text(const ITextSource& texts, const char* pszId) {
  const std::string strText = texts.Text(pszId);
  return QString::fromStdString(strText.empty() ? std::string(pszId) : strText);
}

}  // namespace

CP2PShell::CP2PShell(Orvane::COrvaneCore& core, Orvane::CP2PPath& path, const ITextSource& texts,
                     std::string strDataRoot, Orvane::IClock& clock)
    : m_core(core),
      m_path(path),
      m_texts(texts),
      m_clock(clock),
      m_index(strDataRoot),
      m_taker(Orvane::SnapshotServices{core.Slots(), core.Player(), clock, m_index, strDataRoot}),
      m_viewerModel(m_index, clock) {}

// The notice goes before the members do: the viewer made for it holds a reference to
// m_viewerModel.
CP2PShell::~CP2PShell() { delete m_pNotice; }

int32_t CP2PShell::UserCheck() {
  ORVANE_LOG("a user check reached the P2P shell, which has no login dialog: the user is not confirmed");
  return 0;
}

void CP2PShell::DeviceManager() { ORVANE_LOG("no device manager dialog is wired to the P2P shell"); }

void CP2PShell::SystemSettings() { ORVANE_LOG("no system settings dialog is wired to the P2P shell"); }

void CP2PShell::LogQuery() { ORVANE_LOG("no log query dialog is wired to the P2P shell"); }

void CP2PShell::QuickAdd(int32_t nWindow) {
  ORVANE_LOG("no quick-add dialog is wired to the P2P shell (window %d)", nWindow);
}

void CP2PShell::Attach(CControlPanelController& panel) {
  panel.SetPtzHandler([this](int32_t nWindow, int32_t nCommand) { Ptz(nWindow, nCommand); });
  panel.SetSnapshotHandler([this](int32_t nWindow) { Snapshot(nWindow); });
}

void CP2PShell::Ptz(int32_t nWindow, int32_t nCommand) {
  if (nCommand < 0) {
    if (!m_path.ReopenChannel(nWindow)) ORVANE_LOG("the P2P channel of window %d cannot be reopened", nWindow);
    return;
  }
  m_path.SendPtz(nWindow, nCommand);
}

bool CP2PShell::RemoteReplay(int32_t nWindow) {
  if (!Orvane::CWindowSlotTable::IsWindow(nWindow) || !m_path.IsSetUp()) return false;
  const Orvane::ChannelRecord stSlot = m_core.Slots().Get(nWindow);
  if (!stSlot.IsP2P()) return false;
  // Declared before the dialog so that it is destroyed after it: the dialog's destructor still
  // calls Close on the controller.
  Orvane::CReplayController controller(
      m_path.ReplayChannel(), m_core.Player(), [this](const std::string& strId) { return m_texts.Text(strId); },
      Orvane::ReplayTarget{stSlot.m_strIp, stSlot.m_strUserName, stSlot.m_strPassword, stSlot.m_nPort});
  CReplayDlg dialog(controller, m_path.ReplayListener(), m_texts, m_pOwner.data());
  m_pReplay = &dialog;
  if (m_fnReplayShown) {
    // Queued with no delay, so the hook runs inside exec's event loop; with the dialog as context,
    // the call is dropped if the dialog is already gone.
    QTimer::singleShot(0, &dialog, [this, &dialog] {
      if (m_fnReplayShown) m_fnReplayShown(dialog);
    });
  }
  dialog.exec();
  m_pReplay = nullptr;
  return true;
}

void CP2PShell::Snapshot(int32_t nWindow) {
  const std::optional<Orvane::SnapshotTaken> taken = m_taker.Take(nWindow);
  if (!taken) return;
  if (m_pNotice == nullptr) {
    m_pNotice = new CSnapTipsDlg(Text(m_texts, "IDS_PREV_SNAP"), [this](QWidget* pOwner) {
      return new CSnapDlg(Text(m_texts, "IDS_PIC_INFO"), m_viewerModel, pOwner);
    });
  }
  m_pNotice->Show(taken->strPath, taken->strChannelKey);
}

}  // namespace OrvaneUi
