#pragma once

// A worker thread of three functions: init() when it starts, body() over and over while it runs,
// uninit() when it stops. An exception from any of them is caught here, logged, and ends that
// step: it never leaves the thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "QxThread.h"

namespace Technic {

struct GThreadInfo {
  std::thread::id threadId{};
  std::atomic<int32_t> state{0};  // 0 created, 1 running, 2 stop requested or stopped
  std::string strName;
};

class GThread : public QxThread {
 public:
  using Function = std::function<int()>;

  // Throws QxRuntimeError "SafePointer Report:... Construct from NULL <T>pointer" for a missing
  // function.
  GThread(std::string strName, Function init, Function body, Function uninit);
  ~GThread() override;

  // True when it already runs or init() gave 0 and the thread started.
  bool start();
  // Asks the loop to end, joins it and runs uninit(); false when uninit() failed.
  bool stop();
  // The body runs on every (factor + 1)-th pass; the passes between sleep.
  void setSkipFactor(uint32_t dwFactor) { m_dwSkipFactor = dwFactor; }
  const GThreadInfo& info() const { return m_info; }
  uint64_t bodyCalls() const { return m_qwBodyCalls; }

  // The pause after a caught exception and on skipped passes (1,000 ms); a stop ends the pause of
  // a running loop at once. Tests shorten it.
  static std::atomic<int32_t> s_iPauseMs;

 protected:
  int run() override;

 private:
  std::string describe() const;
  // Sets the stop state and wakes a loop in its pause.
  void requestStop();
  // The loop's pause: s_iPauseMs, or less when a stop comes.
  void pauseUnlessStopped();

  QxMutex m_lock;
  Function m_init;
  Function m_body;
  Function m_uninit;
  GThreadInfo m_info;
  bool m_bInitialised = false;
  uint64_t m_qwIterations = 0;
  std::atomic<uint64_t> m_qwBodyCalls{0};
  int m_iLastResult = 0;
  uint32_t m_dwSkipFactor = 0;
  std::mutex m_pauseMutex;  // with the condition: the state change that ends a pause
  std::condition_variable m_pauseCondition;
};

}  // namespace Technic
