#include "CHistoryStreamGetStreamClassic.h"

#include <system_error>

#include "SdkLog.h"

namespace ApplicationLayer {

CHistoryStreamGetStreamClassic::CHistoryStreamGetStreamClassic() {
  // Made once: a wake from the media thread never meets a closed event.
  if (m_signal.create() != 0) SDK_LOG_FAILED();
}

CHistoryStreamGetStreamClassic::~CHistoryStreamGetStreamClassic() { Destroy(); }

int CHistoryStreamGetStreamClassic::Create(Step fnStep) {
  if (m_thread.joinable() || !fnStep) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_fnStep = std::move(fnStep);
  m_signal.wait(0);
  m_bRunning.store(true);
  try {
    m_thread = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    m_bRunning.store(false);
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CHistoryStreamGetStreamClassic::Destroy() {
  m_bRunning.store(false);
  m_signal.signal();
  if (m_thread.joinable()) m_thread.join();
  return 0;
}

void CHistoryStreamGetStreamClassic::Wake() {
  if (m_bRunning.load()) m_signal.signal();
}

void CHistoryStreamGetStreamClassic::Loop() {
  while (m_bRunning.load()) {
    const bool bWoken = m_signal.wait(kFallbackMs) == 0;
    if (!m_bRunning.load()) break;
    m_fnStep(bWoken);
  }
}

}  // namespace ApplicationLayer
