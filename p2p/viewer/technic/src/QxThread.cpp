/*
 * Runs run() on a std::thread, with m_bRunning under m_stateLock telling whether it is still under
 * way.
 */
#include "QxThread.h"

#include <chrono>
#include <system_error>

namespace Technic {

QxThread::~QxThread() {
  if (m_thread.joinable()) m_thread.join();
}

bool QxThread::isRunning() {
  QxLockGuard guard(m_stateLock, __FILE__, __LINE__);
  return m_bRunning;
}

int32_t QxThread::start() {
  {
    QxLockGuard guard(m_stateLock, __FILE__, __LINE__);
    if (m_bRunning) return -5;
    // Set before the thread exists, so a second start() is refused from here on; a failed creation
    // takes it back.
    m_bRunning = true;
  }
  // A thread that ended is joined before the next one starts.
  if (m_thread.joinable()) m_thread.join();
  QxLockGuard startGuard(m_startLock, __FILE__, __LINE__);
  try {
    m_thread = std::thread([this] {
      {
        // Waits until start() has stored the thread.
        QxLockGuard waitForStart(m_startLock, __FILE__, __LINE__);
      }
      m_threadId = std::this_thread::get_id();
      m_iExitCode = run();
      QxLockGuard guard(m_stateLock, __FILE__, __LINE__);
      m_bRunning = false;
    });
  } catch (const std::system_error&) {
    QxLockGuard guard(m_stateLock, __FILE__, __LINE__);
    m_bRunning = false;
    return -2;
  }
  return 0;
}

int32_t QxThread::join() {
  for (int i = 0; i < 500 && isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  bool bStillRunning = isRunning();
  // The loop above waits about 5 seconds (500 times 10 ms), but this join has no time limit. A
  // thread can't join itself, hence the id check.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  return bStillRunning ? 0 : -4;
}

}  // namespace Technic
