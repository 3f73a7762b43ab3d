#pragma once

// The get-stream thread of a classic playback: the device sends one data record per play command,
// so the playback asks again right after every data record (Wake) and at least every 3000 ms
// while it plays. Create starts the thread, Destroy stops it and waits for it; neither runs on the
// thread itself.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "CSignal.h"

namespace ApplicationLayer {

class CHistoryStreamGetStreamClassic {
 public:
  static constexpr uint32_t kFallbackMs = 3000;
  // fnStep(bWoken): one turn, after a wake-up or after kFallbackMs without one.
  using Step = std::function<void(bool bWoken)>;

  CHistoryStreamGetStreamClassic();
  ~CHistoryStreamGetStreamClassic();
  CHistoryStreamGetStreamClassic(const CHistoryStreamGetStreamClassic&) = delete;
  CHistoryStreamGetStreamClassic& operator=(const CHistoryStreamGetStreamClassic&) = delete;

  // 0; 1 when it runs already or the thread cannot start.
  int Create(Step fnStep);
  // 0, also when not running.
  int Destroy();
  void Wake();
  bool IsRunning() const { return m_bRunning.load(); }

 private:
  void Loop();

  std::atomic<bool> m_bRunning{false};
  Step m_fnStep;
  System::CSignal m_signal;
  std::thread m_thread;
};

}  // namespace ApplicationLayer
