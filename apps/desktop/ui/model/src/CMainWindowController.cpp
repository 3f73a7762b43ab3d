#include "CMainWindowController.h"

#include "CBrowserControlLoader.h"
#include "OrvaneLog.h"
#include "ShellIds.h"

namespace OrvaneUi {

CMainWindowController::CMainWindowController(Orvane::COrvaneCore& core, ShellState& state,
                                             IShellView& view, IDialogFactory& dialogs,
                                             const ITextSource& texts,
                                             CControlPanelController& panel,
                                             std::string strProgramFolder)
    : m_core(core),
      m_state(state),
      m_view(view),
      m_dialogs(dialogs),
      m_texts(texts),
      m_panel(panel),
      m_strProgramFolder(std::move(strProgramFolder)) {}

intptr_t CMainWindowController::OnMessage(uint32_t nMessage, intptr_t wParam, intptr_t /*lParam*/) {
  switch (nMessage) {
    case kMsgUserCheck:
      return m_state.bUiLocked.load() ? m_dialogs.UserCheck() : 0;
    case kMsgLock:
      m_state.bUiLocked.store(true);
      return 0;
    case kMsgUnlock:
      m_state.bUiLocked.store(false);
      return 0;
    case kMsgTipFadeNow:
      m_view.FadeTipNow();
      return 0;
    case kMsgQuickAdd:
      m_dialogs.QuickAdd(static_cast<int32_t>(wParam));
      return 0;
    case kMsgSelectionChanged:
      m_panel.ShowPtzGroup();
      return 0;
    default:
      return 0;
  }
}

void CMainWindowController::OnCommand(int32_t nCommandId) {
  switch (nCommandId) {
    case kCmdSplit4:
      m_view.SetSplit(4);
      return;
    case kCmdSplit9:
      m_view.SetSplit(9);
      return;
    case kCmdSplit12:
      m_view.SetSplit(12);
      return;
    case kCmdSplit16:
      m_view.SetSplit(16);
      return;
    case kCmdSplit25:
      m_view.SetSplit(25);
      return;
    case kCmdSplit36:
      m_view.SetSplit(36);
      return;
    default:
      break;
  }
  const int32_t s = m_view.SelectedWindow();
  if (!Orvane::CWindowSlotTable::IsWindow(s)) return;
  switch (nCommandId) {
    case kCmdDeleteDevice:
      DeleteDevice(s);
      if (m_view.IsFloating(s)) m_view.ToggleFloat(s);
      return;
    case kCmdStartRecord:
      m_core.Recording().StartWindowRecord(s, Orvane::eRecordManual);
      return;
    case kCmdStopRecord: {
      const Orvane::ChannelRecord stSlot = m_core.Slots().Get(s);
      if (stSlot.IsRecording() && stSlot.m_nRecordType == Orvane::eRecordManual) {
        m_core.Recording().StopWindowRecord(s, Orvane::eRecordManual);
      }
      return;
    }
    case kCmdSnapshot:
      m_panel.Snapshot();
      return;
    case kCmdDetailSettings:
      OnDetailSettings();
      return;
    case kCmdFloatWindow:
      m_view.ToggleFloat(s);
      return;
    case kCmdStartReconnect:
      m_core.Engine().StartReconnect(s);
      return;
    case kCmdMainStream:
      m_core.Engine().ShowMainStream(s);
      return;
    case kCmdSubStream:
      m_core.Engine().ShowSubStream(s);
      return;
    case kCmdSound:
      OnSound();
      return;
    default:
      return;
  }
}

void CMainWindowController::OnDetailSettings() {
  const int32_t s = m_view.SelectedWindow();
  if (!Orvane::CWindowSlotTable::IsWindow(s)) return;
  const Orvane::ChannelRecord stSlot = m_core.Slots().Get(s);
  if (stSlot.IsP2P()) {
    if (!m_dialogs.RemoteReplay(s)) return;
  } else {
    const std::string strLibrary =
        CBrowserControlLoader::LibraryPath(m_strProgramFolder, stSlot.m_nDevChannelNum);
    switch (CBrowserControlLoader::ShowDialog(strLibrary, stSlot.m_strIp, stSlot.m_strUserName,
                                              stSlot.m_strPassword, stSlot.m_nPort)) {
      case CBrowserControlLoader::eResult::eNoLibrary:
        m_view.ShowMessage(m_texts.Text("IDS_ITEM_TIP1"));
        return;
      case CBrowserControlLoader::eResult::eNoExport:
        m_view.ShowMessage(m_texts.Text("IDS_ITEM_TIP2"));
        return;
      case CBrowserControlLoader::eResult::eShown:
        break;
    }
  }
  m_core.OperationLog().Write(m_core.Settings().CurrentUser(), m_core.Clock().Now(),
                              Orvane::eLogDeviceConfig, stSlot.m_strName);
}

void CMainWindowController::OnSound() {
  Orvane::IPlayerLibrary& player = m_core.Player();
  if (m_state.bSoundOn) {
    player.StopSound();
    m_state.bSoundOn = false;
    return;
  }
  const int32_t s = m_view.SelectedWindow();
  // Without video the flag still turns on; the next command turns it off again.
  if (m_view.IsVideoOn(s)) {
    player.SetVolume(s, 0xFFFE);
    player.PlaySound(s);
  }
  m_state.bSoundOn = true;
}

void CMainWindowController::CloseP2PWindow(int32_t nWindow) {
  if (!m_core.Slots().Get(nWindow).IsP2P()) return;
  // The player port and the window's P2P channel close (the engine's P2P path).
  m_core.Engine().CloseWindow(nWindow);
  m_view.SetWindowVideoOn(nWindow, false);
  m_view.RepaintWindow(nWindow);
}

void CMainWindowController::DeleteDevice(int32_t nWindow) {
  if (!Orvane::CWindowSlotTable::IsWindow(nWindow)) return;
  const Orvane::ChannelRecord stSlot = m_core.Slots().Get(nWindow);
  if (stSlot.IsP2P()) CloseP2PWindow(nWindow);
  if (m_core.Recording().DeleteRecordPlan(nWindow, m_core.ConfigPath("RecordTimeInfo.xml"))) {
    m_core.Plans().PlanChanged().store(true);
  }
  m_core.Recording().StopWindowRecord(nWindow, Orvane::eRecordNone);
  m_core.Engine().CloseWindowStream(nWindow);
  m_core.OperationLog().Write(m_core.Settings().CurrentUser(), m_core.Clock().Now(),
                              Orvane::eLogDeviceDeleted, stSlot.m_strName);
  m_core.Slots().Update(nWindow, [](Orvane::ChannelRecord& stRecord) {
    stRecord.m_strIp.clear();
    stRecord.m_strCloudId.clear();
    stRecord.m_strName.clear();
    stRecord.m_strMAC.clear();
    stRecord.m_strPassword.clear();
    stRecord.m_bPasswordKeptAsStored = false;
    stRecord.m_strSoftVersion.clear();
    stRecord.m_strLinkText.clear();
    stRecord.m_strType.clear();
    stRecord.m_strUserName.clear();
    stRecord.m_strRecordState.clear();
    stRecord.m_nDevType = 0;
    stRecord.m_nRestartFile = 0;
    stRecord.m_nDevChannel = 0;
    stRecord.m_nDevChannelNum = 1;
  });
  m_core.Slots().LoginHandle(nWindow).store(-1);
  m_view.SetWindowHasDevice(nWindow, false);
  m_view.SetWindowVideoOn(nWindow, false);
  m_view.HideWindowTip(nWindow);
  m_core.SaveDeviceInfo();
}

}  // namespace OrvaneUi
