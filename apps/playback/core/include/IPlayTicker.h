#pragma once

// The source of the play clock's tick: once a second while it runs. The program's ticker is a
// 1,000 ms Qt timer on the UI thread (CQtPlayTicker); a test puts in a clock of its own that it
// advances, so that the clock's speeds do not depend on how busy the machine is.

#include <functional>

namespace Ostrel {

class IPlayTicker {
 public:
  virtual ~IPlayTicker() = default;
  // The call made at each tick, on the UI thread; set once, before the first Start.
  virtual void OnTick(std::function<void()> fnTick) = 0;
  // Starts, or starts anew: the next tick comes a whole second after this call.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

}  // namespace Ostrel
