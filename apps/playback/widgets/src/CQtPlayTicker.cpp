/*
 * Runs one callback each second from a Qt timer, a new callback replacing the one before.
 */
#include "CQtPlayTicker.h"

namespace OstrelUi {

CQtPlayTicker::CQtPlayTicker() { m_timer.setInterval(1000); }

void CQtPlayTicker::OnTick(std::function<void()> fnTick) {
  QObject::disconnect(&m_timer, &QTimer::timeout, nullptr, nullptr);
  QObject::connect(&m_timer, &QTimer::timeout, std::move(fnTick));
}

}  // namespace OstrelUi
