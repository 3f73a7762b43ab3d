#pragma once

// Application::CEventSubscriptions: the event subscription of each user handle (0 to 63): the
// caller's callback, user data and event mask. The live streams' RTSP sessions report the loss and
// return of their link (events 2 and 4, as the private protocol raises them) and the subscriber of
// the stream's user hears of it. Any thread; the callback is called outside the lock.

#include <array>
#include <cstdint>
#include <mutex>

#include "ClientApiTypes.h"

namespace Application {

class CEventSubscriptions {
 public:
  static constexpr int kUsers = 64;
  static constexpr uint32_t kEventLinkLost = 2;
  static constexpr uint32_t kEventLinkBack = 4;

  static CEventSubscriptions& Instance() {
    static CEventSubscriptions subscriptions;
    return subscriptions;
  }

  // false for a handle outside 0..63 or a null callback.
  bool Subscribe(int32_t hUser, uint32_t dwMask, EventCallBack pfnCallBack, void* pUser) {
    if (!IsUser(hUser) || pfnCallBack == nullptr) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_astEntries[static_cast<std::size_t>(hUser)] = {dwMask, pfnCallBack, pUser};
    return true;
  }
  // Takes the bits out of the user's mask; false for a handle outside 0..63.
  bool Unsubscribe(int32_t hUser, uint32_t dwMask) {
    if (!IsUser(hUser)) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_astEntries[static_cast<std::size_t>(hUser)].dwMask &= ~dwMask;
    return true;
  }
  // A logout, or the end of the library: nothing more reaches the old subscriber.
  void Forget(int32_t hUser) {
    if (!IsUser(hUser)) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_astEntries[static_cast<std::size_t>(hUser)] = {};
  }
  void ForgetAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_astEntries = {};
  }
  // Calls the user's subscriber with the event when its mask holds it; whether it was called.
  bool Raise(int32_t hUser, uint32_t dwEvent) {
    if (!IsUser(hUser)) return false;
    Entry stEntry;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      stEntry = m_astEntries[static_cast<std::size_t>(hUser)];
    }
    if (stEntry.pfnCallBack == nullptr || (stEntry.dwMask & dwEvent) == 0) return false;
    stEntry.pfnCallBack(hUser, dwEvent, 0, 0, 0, stEntry.pUser);
    return true;
  }

 private:
  struct Entry {
    uint32_t dwMask = 0;
    EventCallBack pfnCallBack = nullptr;
    void* pUser = nullptr;
  };
  static bool IsUser(int32_t hUser) { return hUser >= 0 && hUser < kUsers; }

  std::mutex m_lock;
  std::array<Entry, kUsers> m_astEntries{};
};

}  // namespace Application
