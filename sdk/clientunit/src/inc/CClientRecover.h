#pragma once

// The recovery of a client whose command connection was lost (request type 1; index = the user
// handle): the client's own Recover. Handles 512 to 1023 belong to the classic stack, which this
// build does not have: their requests are dropped, as are handles beyond 1023.

#include "IRecover.h"

namespace ApplicationLayer {

class CClientRecover : public IRecover {
 public:
  int Recover(const tagReconnectRequest& stRequest) override;
};

}  // namespace ApplicationLayer
