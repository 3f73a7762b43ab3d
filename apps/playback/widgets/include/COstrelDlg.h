#pragma once

// Ostrel's main window: the split screen over the control bar, and below them the month dialog
// (calendar) and the time dialog (time bar and channel rows). It is the engine's view: clock,
// looks, tips and busy windows reach the widgets here, on the UI thread. Enter and Escape never
// close it; minimising goes to the notification area when there is one, else the window is
// minimised as usual and stays reachable. The window system gives such a window no system menu of
// the program's own, so the control bar's right click (and Alt+Space) opens it: the About item
// (command 16) when the program's text for it is not empty.

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "COstrelTexts.h"
#include "CPlaybackEngine.h"
#include "CWakeUpListener.h"
#include "ClipExport.h"
#include "DaySpans.h"
#include "IPlayTicker.h"

namespace OrvaneUi {
class CTipDlg;
}

namespace OstrelUi {

class CScreenWnd;
class CReplyStateDlg;
class CReplyTimeDlg;
class CMonthDateDlg;
class CReplySnapshotUi;
class CFileEditDlg;

class COstrelDlg : public QWidget, public Ostrel::IPlaybackView {
 public:
  // strDataRoot: the folder holding config/; strProgramFolder: the folder of the shipped
  // language table (config/language/<key>/Language.xml); pTicker: the play clock's tick (a
  // 1,000 ms Qt timer when null).
  COstrelDlg(Ostrel::IPlaybackPlayer& player, const std::string& strDataRoot,
             const std::string& strProgramFolder, QWidget* pParent = nullptr,
             std::unique_ptr<Ostrel::IPlayTicker> pTicker = nullptr);
  ~COstrelDlg() override;

  Ostrel::CPlaybackEngine& Engine() { return *m_pEngine; }
  CScreenWnd& Screen() { return *m_pScreen; }
  CReplyStateDlg& ControlBar() { return *m_pControlBar; }
  CReplyTimeDlg& TimeDialog() { return *m_pTimeDlg; }
  CMonthDateDlg& MonthDialog() { return *m_pMonthDlg; }

  void LayoutWithPanel();
  void LayoutWithoutPanel();
  // The month dialog picked a day and loaded its spans.
  void ResetForDay(const Ostrel::DaySpans& stSpans);
  // A wake-up datagram: shown again. The listener's thread only queues the call to the UI thread.
  void ShowFromWakeUp();
  void ListenForWakeUp(Orvane::CWakeUpListener& listener);
  int WakeUps() const { return m_nWakeUps; }
  void MinimiseWindow();
  // The time bar's double click.
  void SeekFromBar(const Ostrel::BarTime& stTime);
  void SetSoundWindow(int nWindow);
  const QString& TipText() const { return m_strTip; }
  // The shell kit's fading tip (made on first use; null before), centred on the screen.
  OrvaneUi::CTipDlg* Tip() const { return m_pTip; }
  // The snapshot of the selected pane (the control bar's snapshot button).
  void TakeSnapshot();
  CReplySnapshotUi& SnapshotUi() { return *m_pSnapshotUi; }
  // An export dialog in the first free slot of its kind's 108 (none when all are taken).
  CFileEditDlg* OpenExportDialog(Ostrel::eExportMode eMode);
  CFileEditDlg* ExportDialog(Ostrel::eExportMode eMode, int nSlot) const;
  QString TrayTip() const;
  // The system menu's own items: a separator and About (command 16).
  static constexpr int kAboutCommand = 16;
  QMenu& SystemMenu();
  void ShowSystemMenu(const QPoint& stGlobal);
  // Commands 16 to 31 open the About box; others do nothing here.
  void OnSysCommand(int nCommand);
  QDialog* AboutBox() const { return m_pAbout.data(); }

  // IPlaybackView
  void ClockChanged(const Ostrel::BarTime& stClock, bool bCursorShown) override;
  void StateChanged(Ostrel::ePlayState eState) override;
  void SpeedChanged(int nSpeedIndex) override;
  void TimerChanged(bool bRunning) override;
  void ShowTip(const std::string& strTextId) override;
  uintptr_t SurfaceOf(int nWindow) override;
  void WindowBusy(int nWindow, bool bBusy, const std::string& strTip) override;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void keyPressEvent(QKeyEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void changeEvent(QEvent* pEvent) override;

 private:
  void Place(bool bPanel);

  COstrelTexts m_texts;
  std::unique_ptr<Ostrel::CPlaybackEngine> m_pEngine;
  std::unique_ptr<CReplySnapshotUi> m_pSnapshotUi;
  std::string m_strDataRoot;
  std::string m_strProgramFolder;
  std::array<std::array<QPointer<CFileEditDlg>, 108>, 2> m_arrExportDialogs;  // download, cut
  CScreenWnd* m_pScreen = nullptr;
  CReplyStateDlg* m_pControlBar = nullptr;
  CReplyTimeDlg* m_pTimeDlg = nullptr;
  CMonthDateDlg* m_pMonthDlg = nullptr;
  OrvaneUi::CTipDlg* m_pTip = nullptr;
  std::unique_ptr<Ostrel::IPlayTicker> m_pClockTicker;
  QString m_strTip;
  QSystemTrayIcon* m_pTray = nullptr;
  QMenu* m_pSystemMenu = nullptr;
  QPointer<QDialog> m_pAbout;
  QPixmap m_icon;
  bool m_bPanel = true;
  int m_nWakeUps = 0;
};

}  // namespace OstrelUi
