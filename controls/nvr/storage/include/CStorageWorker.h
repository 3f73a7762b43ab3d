#pragma once

// A worker of the store: a thread that writes its begin line, runs a tick, sleeps for its period
// and runs the next, until it is stopped; then writes its end line. The sleep ends at once on
// Stop, which also waits for the thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace NvrStorage {

class CStorageWorker {
 public:
  CStorageWorker() = default;
  ~CStorageWorker() { Stop(); }
  CStorageWorker(const CStorageWorker&) = delete;
  CStorageWorker& operator=(const CStorageWorker&) = delete;

  // strName: the thread's name in its lines ("storage monitor" logs "++++ storage monitor thread"
  // and "---- storage monitor thread").
  void Start(std::string strName, std::chrono::milliseconds period, std::function<void()> fnTick);
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

 private:
  void Run();

  std::string m_strName;
  std::chrono::milliseconds m_period{1000};
  std::function<void()> m_fnTick;
  std::mutex m_lock;
  std::condition_variable m_cvStop;
  bool m_bStop = false;
  std::thread m_thread;
};

}  // namespace NvrStorage
