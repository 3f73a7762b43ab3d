#pragma once

// The lock interface of the P2P manager: lock waits without a time limit, unlock releases.

namespace Orvane {

class IMyLock {
 public:
  virtual ~IMyLock() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

}  // namespace Orvane
