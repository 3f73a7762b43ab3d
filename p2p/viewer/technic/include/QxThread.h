#pragma once

// A thread object: start() runs run() on a new thread; join() waits for it to end.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "QxMutex.h"

namespace Technic {

class QxThread {
 public:
  explicit QxThread(std::string strName = "") : m_strName(std::move(strName)) {}
  virtual ~QxThread();
  QxThread(const QxThread&) = delete;
  QxThread& operator=(const QxThread&) = delete;

  // 0; -5 when already running; -2 when the thread cannot be created.
  int32_t start();
  // Polls the running flag every 10 ms, at most 500 times, then waits for the thread: 0 when it
  // still ran after the polls, -4 when it had ended (or was never started).
  int32_t join();
  bool isRunning();
  int32_t exitCode() const { return m_iExitCode; }
  std::thread::id threadId() const { return m_threadId; }
  const std::string& name() const { return m_strName; }

 protected:
  virtual int run() = 0;

 private:
  std::string m_strName;
  std::thread m_thread;
  std::thread::id m_threadId{};
  std::atomic<int32_t> m_iExitCode{0};
  bool m_bRunning = false;
  QxMutex m_stateLock;
  QxMutex m_startLock;
};

}  // namespace Technic
