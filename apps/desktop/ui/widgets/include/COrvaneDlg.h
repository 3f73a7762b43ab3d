#pragma once

// The desktop program's main window: it covers the screen, holds the video grid at (2, 2), the
// split bar, the control panel and the status bar along the bottom (the normal layout; full
// screen keeps only the split bar), the tray icon, the first-show prompt, and the two
// controllers that carry out its messages and commands. It implements IShellView for them.
//
// Keys: F11 turns full screen on and off, Escape leaves full screen and then an enlarged window,
// Page Up and Page Down page the grid; Enter and Escape never close the window. Minimising hides
// the window to the tray (the screen-lock hook is removed first); a wake-up datagram or a double
// click on the tray icon shows it again, always in the normal layout.
// Closing the window shuts the core down (every recording stops and is indexed, the threads
// end), ends the watchdog this program started and removes the screen-lock hook.

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

#include "CButtonControlDlg.h"
#include "CControlPanelController.h"
#include "CMainWindowController.h"
#include "CMessageTarget.h"
#include "COrvaneCore.h"
#include "CPromptDlg.h"
#include "CScreenWnd.h"
#include "CStateDlg.h"
#include "CTimeDlg.h"
#include "CWindowTimers.h"
#include "ShellInterfaces.h"

namespace OrvaneUi {

class CShellObserver;

class COrvaneDlg : public QWidget, public IShellView {
 public:
  struct Options {
    ControlPanelOptions stPanel;
    // The desktop's rectangle; empty: the primary screen's.
    QRect rectDesktop;
    // The first-show prompt's countdown while the device list has devices.
    int32_t nPromptSeconds = 10;
  };
  COrvaneDlg(Orvane::COrvaneCore& core, ShellState& state, const ITextSource& texts,
             IDialogFactory& dialogs, CShellObserver* pObserver, Options stOptions);
  ~COrvaneDlg() override;

  // After the windows exist: the tray icon, the control panel's start, the core (adapter,
  // settings, device list, threads) and the first-show decision.
  void Initialise();

  WindowKit::CMessageTarget& Messages() { return *m_pMessages; }
  CScreenWnd* Grid() const { return m_pGrid; }
  CButtonControlDlg* ControlPanel() const { return m_pPanel; }
  CTimeDlg* SplitBar() const { return m_pSplitBar; }
  CStateDlg* StatusBar() const { return m_pStatusBar; }
  CPromptDlg* Prompt() const { return m_pPrompt; }
  CMainWindowController& Controller() { return *m_pController; }
  CControlPanelController& PanelController() { return *m_pPanelController; }
  bool IsFullScreenLayout() const { return m_bFullScreen; }
  bool IsShutDown() const { return m_bShutDown; }

  void FullScreenLayout();
  void NormalLayout();
  // Engine effects, on the UI thread.
  void ShowWindowTip(int32_t nWindow, bool bShow);
  void SetWindowLinkStatus(int32_t nWindow, int32_t nLinkStatus);
  // The window shows the engine's picture state of now.
  void RefreshWindowPicture(int32_t nWindow);
  void HidePrompt();
  void ShowFromWakeUp();
  void OnPromptTick();

  // IShellView.
  void SetSplit(int32_t nSplit) override;
  int32_t SelectedWindow() const override;
  bool IsFloating(int32_t nWindow) const override;
  void ToggleFloat(int32_t nWindow) override;
  bool IsVideoOn(int32_t nWindow) const override;
  void SetWindowHasDevice(int32_t nWindow, bool bHasDevice) override;
  void SetWindowVideoOn(int32_t nWindow, bool bVideoOn) override;
  void HideWindowTip(int32_t nWindow) override;
  void RepaintWindow(int32_t nWindow) override;
  void ShowTip(const std::string& strText) override;
  // A dialog's tip: it stands at full opacity until EndStandingTip, which lets it fade.
  void ShowStandingTip(const std::string& strText);
  void EndStandingTip();
  void HideTip() override;
  void FadeTipNow() override;
  void SetRecordButtons(bool bRecordingAll) override;
  void SetStatusRecordText(const std::string& strText) override;
  void ShowPtzGroup(bool bShow) override;
  int32_t AskPrompt(const std::string& strTitle, const std::string& strText, int32_t nKind) override;
  void ShowMessage(const std::string& strText) override;
  void MinimiseToTray() override;
  void CloseMainWindow() override;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void keyPressEvent(QKeyEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  void changeEvent(QEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  QRect Desktop() const;
  void ShowLayout();
  void ShutdownOnce();
  void ToggleFromTray();

  Orvane::COrvaneCore& m_core;
  ShellState& m_state;
  const ITextSource& m_texts;
  IDialogFactory& m_dialogs;
  CShellObserver* m_pObserver;
  const Options m_stOptions;
  WindowKit::CMessageTarget* m_pMessages;
  CScreenWnd* m_pGrid;
  CTimeDlg* m_pSplitBar;
  CButtonControlDlg* m_pPanel;
  CStateDlg* m_pStatusBar;
  CPromptDlg* m_pPrompt = nullptr;
  QSystemTrayIcon* m_pTray = nullptr;
  std::unique_ptr<CControlPanelController> m_pPanelController;
  std::unique_ptr<CMainWindowController> m_pController;
  WindowKit::CWindowTimers m_timers;
  int32_t m_nFirstShow = 1;
  int32_t m_nPromptCountdown = -1;
  bool m_bFullScreen = false;
  bool m_bShutDown = false;
  bool m_bInitialised = false;
};

}  // namespace OrvaneUi
