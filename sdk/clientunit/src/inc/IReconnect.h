#pragma once

// The list that restores lost connections. A client whose command connection drops hands it a
// request (Reconnect) and keeps the id; the list retries the recovery on a thread of its own
// (never on the lost connection's thread) until it succeeds or the owner, closed meanwhile,
// removes the request (RemoveReconnect).

#include <cstdint>

#include "tagReconnectRequest.h"

namespace ApplicationLayer {

class IReconnect {
 public:
  virtual ~IReconnect() = default;
  // Appends a copy with a new id, written into the request and into dwID. 0, or 1.
  virtual int Reconnect(tagReconnectRequest& stRequest, uint32_t& dwID) = 0;
  // Drops the pending request with that id. 0, or 1 for id 0 or a list that is not started.
  virtual int RemoveReconnect(uint32_t dwID) = 0;
  virtual IReconnect* GetObject() = 0;
};

}  // namespace ApplicationLayer
