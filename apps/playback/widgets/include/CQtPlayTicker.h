#pragma once

// The play clock's tick in the program: a 1,000 ms Qt timer on the UI thread.

#include <QTimer>

#include "IPlayTicker.h"

namespace OstrelUi {

class CQtPlayTicker : public Ostrel::IPlayTicker {
 public:
  CQtPlayTicker();
  void OnTick(std::function<void()> fnTick) override;
  void Start() override { m_timer.start(); }
  void Stop() override { m_timer.stop(); }
  bool IsRunning() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

}  // namespace OstrelUi
