#pragma once

// An IMyLock over one mutex, not taken at construction; it guards the P2P manager's creation and
// destruction. It has lock and unlock, so std::lock_guard takes it on every path.

#include <mutex>

#include "IMyLock.h"

namespace Orvane {

class WinMutex : public IMyLock {
 public:
  void lock() override { m_mutex.lock(); }
  void unlock() override { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

}  // namespace Orvane
