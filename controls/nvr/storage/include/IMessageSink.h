#pragma once

// A window that takes the private messages of the control's workers. Post queues the message to
// the window's own thread and returns at once, never waiting for its handler: a worker may post
// while the window's thread waits for that worker to end (the window kit's
// WindowKit::CMessageTarget::Post does exactly this). Any thread.

#include <cstdint>

namespace NvrStorage {

class IMessageSink {
 public:
  virtual ~IMessageSink() = default;
  virtual void Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) = 0;
};

// The main view's message of a full store (sent every 10 s while recording cannot go on).
inline constexpr uint32_t WM_DEVMAIN_DISKFULL = 1158;

}  // namespace NvrStorage
