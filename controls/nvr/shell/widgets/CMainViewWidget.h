#pragma once

// The main view after a login: the tool bar's layout buttons, the status line, the channel tree
// with open-all and close-all, the live-view grid and the PTZ area, laid out as the control's
// main view lays them out. It starts the local store for the device and stops it when it goes.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCapturePreview.h"

class QLabel;
class QTimer;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace NCL {
class DVSADevice;
}

namespace NvrConfig {
class CConfigFrame;
}

namespace NvrShell {

// Where a snapshot of the channel goes: the store's images folder of the current disk, or the
// control's own images folder while no recording disk is chosen.
std::string SnapshotPathFor(const NCL::DVSADevice* pDevice, int32_t nChannel);

class CDialogTabHook;
class CLiveGridWidget;
class CViewMessageSink;
class CNCToolBar;
class CStatusBarController;
class CStatusBarWidget;
class CPtzPanelWidget;

class CMainViewWidget : public QWidget {
  Q_OBJECT
 public:
  using MessageSink = std::function<void(const QString& strCaption, const QString& strText)>;

  // The device is the DeviceManager's under that id; it is logged out when the view goes.
  CMainViewWidget(int32_t nDeviceId, bool bAutoOpenAll, QWidget* pParent = nullptr);
  ~CMainViewWidget() override;

  CLiveGridWidget* Grid() const { return m_pGrid; }
  CPtzPanelWidget* PtzPanel() const { return m_pPtzPanel; }
  QTreeWidget* Tree() const { return m_pTree; }
  CNCToolBar* ToolBar() const { return m_pToolBar; }
  int32_t DeviceId() const { return m_nDeviceId; }
  void SetMessageSink(MessageSink fnSink) { m_fnMessage = std::move(fnSink); }

  // Layout codes 1-5, or 0 to toggle the full-width view.
  void OnLayout(int32_t nCode);
  bool IsFullWidth() const { return m_bFullWidth; }
  // Opens the channel of the tree item at that position (rights and state checked).
  void OpenChannelFromTree(int32_t nChannel);
  void OpenAll();
  // The tool bar's device-parameters button (right 0): opens the remote configuration dialog
  // modeless, or brings the open one back to its first page with the blocks read again.
  void OpenConfiguration();
  // The configuration dialog the tool bar opened (null before, and after it was closed).
  NvrConfig::CConfigFrame* ConfigurationDialog() const;
  // The tool bar's talk-back button (right 1).
  void ToggleTalk();
  // Message 1157: the local storage settings, run modally; 1 when the user confirmed them.
  Q_INVOKABLE int OnLocalSettings();
  // Message 1158 from the store's monitor (queued to this thread): the status bar's alarm line
  // tells of the local alarm wParam (0: the record disks are full).
  void OnDiskFull(int wParam);
  // Message 1154 from the tool bar, passed on unchanged to the grid; the grid's answer.
  Q_INVOKABLE int OnPlaybackOpened(int wParam, int lParam);
  // The file management and remote playback windows the tool bar opened (null: none open).
  QDialog* FileManagement() const { return m_pFileManagement; }
  QDialog* RemotePlayback() const { return m_pRemotePlayback; }
  CDialogTabHook* TabHook() const { return m_pTabHook; }
  void CloseAll();
  // The status bar's controller (events, alarm line, links).
  CStatusBarController* Status() const;
  QLabel* AlarmLabel() const;
  // One blink step of the alarm line (the timer's; tests call it directly).
  void Blink();
  // The connection was lost (the status bar saw it) or is back (the unit said so).
  void OnReconnectStart();
  void OnReconnected();
  // The configuration pages changed a channel's name (channels 0..15 of the tree) or the device's
  // name: the name is taken from the configuration mirror into the device model and the tree.
  void OnChannelNameChanged(int32_t nChannel);
  void OnDeviceNameChanged();

  // The snapshot preview shown after the last snapshot (null before).
  CCapturePreview* SnapshotPreview() const { return m_pSnapshotPreview; }
  // Shows the preview with the picture of a snapshot file (a BMP or JPEG by its exact extension).
  void ShowSnapshot(const QString& strPath);

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 signals:
  void LogoutRequested();

 private:
  QString DeviceItemText() const;
  static QString ChannelItemText(const std::string& strName, int32_t nChannel);
  void FillChannelTree();
  // The width of the tree: what its longest name needs, from 120 pixels up to a fifth of the view.
  int TreeWidth();
  // The tree's picture nImage (0 the device, 1 a channel not shown, 2 a channel shown).
  QIcon TreeIcon(int32_t nImage) const;
  void MarkChannels();
  void ShowMessage(const QString& strText);

  int32_t m_nDeviceId;
  NCL::DVSADevice* m_pDevice = nullptr;
  bool m_bAutoOpenAll;
  bool m_bFullWidth = false;
  int32_t m_nLayoutCode = 4;
  MessageSink m_fnMessage;
  CNCToolBar* m_pToolBar = nullptr;
  QPushButton* m_pTalk = nullptr;
  QPointer<QDialog> m_pConfigDialog;  // the configuration frame
  std::vector<QPushButton*> m_vecLayoutButtons;
  CStatusBarWidget* m_pStatusBar = nullptr;
  QTreeWidget* m_pTree = nullptr;
  std::vector<QIcon> m_vecTreeIcons;
  QPushButton* m_pOpenAll = nullptr;
  QPushButton* m_pCloseAll = nullptr;
  CPtzPanelWidget* m_pPtzPanel = nullptr;
  CLiveGridWidget* m_pGrid = nullptr;
  CCapturePreview* m_pSnapshotPreview = nullptr;
  QPointer<QDialog> m_pFileManagement;
  QPointer<QDialog> m_pRemotePlayback;
  CDialogTabHook* m_pTabHook = nullptr;  // the tool bar's, for the two playback windows
  std::unique_ptr<CViewMessageSink> m_pStoreSink;  // the store's messages (1158)
};

// The name of the main view after a login elsewhere in the suite.
using CDevMainDlg = CMainViewWidget;

}  // namespace NvrShell
