#pragma once

// The event subscribers of one adapter user handle.

#include <cstdint>

#include "Brevan.h"
#include "ClientApiTypes.h"

namespace Adapter_Relay {

inline constexpr int kEventSubscriberCount = BREVAN_EVENT_SUBSCRIBERS;

struct EventSubscriber {
  EventCallBack pfnCallBack = nullptr;
  void* pUser = nullptr;
  uint32_t dwEventMask = 0;
};

// The event subscribers of one user handle. Each caller gets only the events of its own mask;
// the library is subscribed to all masks together.
struct EventSubscriberList {
  EventSubscriber astSubscriber[kEventSubscriberCount]{};
  int nCount = 0;

  uint32_t CombinedMask() const {
    uint32_t dwMask = 0;
    for (int i = 0; i < nCount; ++i) dwMask |= astSubscriber[i].dwEventMask;
    return dwMask;
  }
};

}  // namespace Adapter_Relay
