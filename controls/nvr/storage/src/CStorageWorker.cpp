/*
 * Runs a callback on a thread of its own, first at once and then after each wait of one period,
 * until Stop sets the flag under m_lock and wakes the wait.
 */
#include "CStorageWorker.h"

#include "DebugLogMessage.h"

namespace NvrStorage {

void CStorageWorker::Start(std::string strName, std::chrono::milliseconds period,
                           std::function<void()> fnTick) {
  Stop();
  m_strName = std::move(strName);
  m_period = period;
  m_fnTick = std::move(fnTick);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStop = false;
  }
  m_thread = std::thread(&CStorageWorker::Run, this);
}

void CStorageWorker::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStop = true;
  }
  m_cvStop.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CStorageWorker::Run() {
  NVR_DEBUG_LOG << "++++ " << m_strName << " thread";
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_bStop) {
    // The tick runs unlocked, so Stop can set the flag meanwhile; its join then waits for that
    // tick to end.
    lock.unlock();
    m_fnTick();
    lock.lock();
    if (m_cvStop.wait_for(lock, m_period, [this] { return m_bStop; })) break;
  }
  lock.unlock();
  NVR_DEBUG_LOG << "---- " << m_strName << " thread";
}

}  // namespace NvrStorage
