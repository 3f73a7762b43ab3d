#pragma once

// The recovery of one kind of target (a client, a live stream, a voice stream, ...), registered
// with the reconnect list under its request type. Recover runs on the reconnect list's worker of
// the target's device (the recoveries of two devices run at once, those of one device one after
// another) with no lock of the list held; 0 means done (the request is dropped), anything else
// keeps the request for the next pass.

#include "tagReconnectRequest.h"

namespace ApplicationLayer {

class IRecover {
 public:
  virtual ~IRecover() = default;
  virtual int Recover(const tagReconnectRequest& stRequest) = 0;
};

}  // namespace ApplicationLayer
