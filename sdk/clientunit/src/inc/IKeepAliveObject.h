#pragma once

// An object the keep-alive list watches (a live stream): it refreshes its entry whenever data
// arrives, and is told once its entry has gone unrefreshed for the threshold of ticks.

namespace CommonKit {

class IKeepAliveObject {
 public:
  virtual ~IKeepAliveObject() = default;
  // On the keep-alive list's timer thread, with no lock of the list held. 0 when the object has
  // taken over (its entry is dropped); non-zero to be asked again on the next tick.
  virtual int DeathNotice() = 0;
};

}  // namespace CommonKit
