#pragma once

// The camera main view after a login: the tool bar (configuration, talk-back, file management,
// remote playback, local settings, record control, layout), the status bar (user, alarm line,
// logout, reboot and clear-alarm links), the channel tree with the sub-stream items of a
// single-channel camera, Open All / Close All, the 16-cell live grid with full screen and
// click-to-position, and the side tab with the PTZ panel. It starts the local store for the
// device and stops it when it goes; the device is logged out with the view.

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "CClickToPosition.h"
#include "CameraRules.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace NvrShell {
class CDialogTabHook;
class CLiveGridWidget;
class CStatusBarController;
class CStatusBarWidget;
class CViewMessageSink;
}  // namespace NvrShell

namespace CameraCore {
class CCameraDevice;
}

namespace CameraShell {

class CCameraPtzPanelWidget;

// The frame of the rectangle dragged in a cell, drawn on its pictures by the player's thread.
// Process-wide and never destroyed, so a late picture never reaches a freed object.
CameraCore::CPositionDrag& CellDrag(int32_t nCell);
// Puts another release of the player's drawing resources in place of the player library's
// (tests count the releases); null goes back to the library's.
void SetPlayerDrawingRelease(void (*pfnRelease)());

class CCameraMainView : public QWidget {
  Q_OBJECT
 public:
  using MessageSink = std::function<void(const QString& strCaption, const QString& strText)>;

  CCameraMainView(int32_t nDeviceId, bool bAutoOpenAll, QWidget* pParent = nullptr);
  ~CCameraMainView() override;

  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }
  NvrShell::CLiveGridWidget* Grid() const { return m_pGrid; }
  CCameraPtzPanelWidget* PtzPanel() const { return m_pPtzPanel; }
  QTreeWidget* Tree() const { return m_pTree; }
  QTabWidget* SideTab() const { return m_pSideTab; }
  QWidget* ToolBar() const { return m_pToolBar; }
  // The tool bar's Tab hook (message 1147) for the playback windows opened over the view.
  NvrShell::CDialogTabHook* TabHook() const { return m_pTabHook; }
  QLabel* Logo() const { return m_pLogo; }
  QPushButton* ToolButton(int32_t nId) const;
  QLabel* AlarmLabel() const;
  NvrShell::CStatusBarController* Status() const;
  int32_t LayoutCode() const { return m_nLayoutCode; }

  // 1131: layout 1..5 (an unknown code is logged and ignored), 0 toggles full screen.
  void OnLayoutChange(int32_t nCode);
  void ToggleFullScreen();
  void LeaveFullScreen();
  bool IsFullScreen() const { return m_bFullScreen; }
  // 2035 / 2036 from outside the control: only the two keystroke lParams act.
  void OnOutsideKey(int32_t nMessage, uint32_t dwLParam);
  // A double click on a tree item (its position under the device item).
  void OpenTreeItem(QTreeWidgetItem* pItem);
  void OpenAll();
  void CloseAll();
  // The talk-back button: mutes the live sound before a talk starts and restores it after.
  void ToggleTalk();
  // Message 1170 (1 before a talk-back starts, 0 after it ended) to the open playback windows.
  void SendTalkState(int wParam);
  // Message 1157: the local storage settings, run modally; 1 when the user confirmed them (the
  // live cells' recording and snapshot, and the playback windows, ask before they need the
  // storage folder).
  Q_INVOKABLE int OnLocalSettings();
  // Message 1158 from the store's monitor (queued to this thread): the status bar's alarm line
  // tells of the local alarm wParam (0: the record disks are full).
  void OnDiskFull(int wParam);
  // Message 1154 of a playback window that was shown over the view: wParam 1 marks playback
  // active and turns every cell's sound off (the live grid's answer); other values do nothing.
  // Answers 0.
  Q_INVOKABLE int OnPlaybackOpened(int wParam, int lParam);
  // 1154 for a view the tool bar's table opened: as OnPlaybackOpened, and the mark is cleared
  // when that view goes (a table entry's window may not clear it itself).
  void OnPlaybackViewOpened(int wParam, QObject* pView);
  // A rectangle dragged on a cell's picture, in the player's coordinates.
  void PositionByRectangle(int32_t nCell, int32_t nPlayerWidth, int32_t nPlayerHeight,
                           const CameraCore::tagRect& stRect);
  void OnReconnectStart();
  void OnReconnected();
  // 1151 / 1156: the camera's configuration dialog saved a channel's or the device's new name; the
  // name, as the dialog's stored block holds it, goes into the device model and the tree.
  void OnChannelNameChanged(int32_t nChannel, const std::string& strName);
  void OnDeviceNameChanged(const std::string& strName);
  // One step of the start retry (the timer's; tests call it with their own clock).
  void RetryStarts(int64_t nNowMs);
  bool IsRetryPending() const { return m_retry.IsPending(); }
  void Blink();

 signals:
  void LogoutRequested();

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;
  // The outside hook's messages 2035 and 2036.
  bool event(QEvent* pEvent) override;

 private:
  void BuildToolBar();
  void BuildStatusBar();
  void FillChannelTree();
  void SetTreeTexts();
  static int64_t NowMs();
  void MarkChannels();
  void LayOut();
  // The tree's width: as wide as its names need, from the narrowest the layout gives it up to a
  // fifth of the window.
  int TreeWidth(int nNarrowest) const;
  void ShowMessage(const QString& strText);
  bool PlayerMouse(int32_t nCell, QWidget* pPlayer, QMouseEvent* pEvent);
  void RunDialog(int32_t nButton);
  // Recording (1105 starting) or a snapshot (1106) of a previewing cell: with no record disk the
  // storage folder is asked for first; false: the user did not confirm, nothing happens.
  bool StorageReadyFor(int32_t nCell, int nId);
  // The cells' buttons and status lines (hidden in full screen).
  // The cells' buttons show the skin's pictures ("IDB_PREVIEW_TOOLBAR").
  void ShowCellButtonImages();
  void ShowCellToolBars(bool bShow);
  // The grid's background: 0xE6E6E6, black in full screen.
  void SetGridBackground();

  int32_t m_nDeviceId;
  CameraCore::CCameraDevice* m_pDevice = nullptr;
  int32_t m_nModel = 0;
  bool m_bAutoOpenAll;
  int32_t m_nLayoutCode = 4;
  bool m_bFullScreen = false;
  int32_t m_nLastChannel = 0;
  bool m_bHasStorage = false;
  MessageSink m_fnMessage;
  CameraCore::CLiveAudioMute m_mute;
  CameraCore::CStartRetry m_retry;
  QTimer* m_pRetryTimer = nullptr;
  QWidget* m_pToolBar = nullptr;
  NvrShell::CDialogTabHook* m_pTabHook = nullptr;  // the tool bar's, for the playback windows
  std::vector<QPushButton*> m_vecToolButtons;
  QLabel* m_pLogo = nullptr;
  NvrShell::CStatusBarWidget* m_pStatusBar = nullptr;
  QTreeWidget* m_pTree = nullptr;
  QTreeWidgetItem* m_pDeviceItem = nullptr;
  std::array<QIcon, 3> m_aIcons;
  QPushButton* m_pOpenAll = nullptr;
  QPushButton* m_pCloseAll = nullptr;
  QTabWidget* m_pSideTab = nullptr;
  CCameraPtzPanelWidget* m_pPtzPanel = nullptr;
  NvrShell::CLiveGridWidget* m_pGrid = nullptr;
  QPointer<QObject> m_pPlaybackView;
  std::unique_ptr<NvrShell::CViewMessageSink> m_pStoreSink;  // the store's messages (1158)
};

}  // namespace CameraShell
