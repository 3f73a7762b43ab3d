#pragma once

// A TCP peer on 127.0.0.1 that accepts connections and never answers: the server that "does not
// answer". Its thread keeps every accepted connection open until Stop.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CSilentListener {
 public:
  CSilentListener() = default;
  CSilentListener(const CSilentListener&) = delete;
  CSilentListener& operator=(const CSilentListener&) = delete;
  ~CSilentListener();

  // Listens on the port (0 picks one); false when the port cannot be bound.
  bool Start(uint16_t wPort = 0);
  uint16_t Port() const { return m_wPort; }
  // True once at least `count` connections were accepted within the time.
  bool WaitForAccepted(int count, int timeoutMs);
  void Stop();

 private:
  void Run();

  int m_nListenFd = -1;
  int m_anWakePipe[2] = {-1, -1};
  uint16_t m_wPort = 0;
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_accepted;
  int m_nAccepted = 0;
  std::vector<int> m_connections;
};
