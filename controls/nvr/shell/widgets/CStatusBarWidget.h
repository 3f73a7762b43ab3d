#pragma once

// The status bar of the control's main view: the user's name, the logout link, the reboot and
// clear-alarm links by the user's rights, and the blinking alarm line over CStatusBarController.
// The blink (1 s blank, 4 s text) runs on a timer of the UI thread.

#include <QWidget>

#include <functional>
#include <memory>

#include "CStatusBarController.h"

class QLabel;
class QTimer;

namespace NvrShell {

class CStatusBarWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CStatusBarWidget(QWidget* pParent = nullptr);
  ~CStatusBarWidget() override;

  CStatusBarController* Controller() const { return m_pStatus.get(); }
  QLabel* AlarmLabel() const { return m_pAlarmLabel; }
  // Subscribes to the device's events; the recovery reaches the window by a queued call.
  void SetDevice(NCL::DVSADevice* pDevice);
  // One blink step (the timer's; tests call it directly).
  void Blink();
  void Stop();

 signals:
  void LogoutRequested();
  void ConnectionLost();
  void ConnectionRecovered();

 private:
  std::unique_ptr<CStatusBarController> m_pStatus;
  QLabel* m_pUserLabel = nullptr;
  QLabel* m_pAlarmLabel = nullptr;
  QTimer* m_pBlink = nullptr;
  int32_t m_nBlinkPhase = 0;
};

// The name of the status bar elsewhere in the suite.
using CNCStatusBar = CStatusBarWidget;

}  // namespace NvrShell
