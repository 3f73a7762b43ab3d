#pragma once

// The recovery of a live stream (reconnect request type 2; index = the stream handle, user word
// 0 whether it was delivering, word 1 the connection it was made for): the stream is disconnected
// without a destroy request, connected again with its kept request and restarted when it was
// delivering. While the client itself is not logged in again the request waits. A request for a
// stream that has been closed, or connected anew, meanwhile is dropped.

#include "IRecover.h"

namespace ApplicationLayer {

class CRealStreamRecover : public IRecover {
 public:
  int Recover(const tagReconnectRequest& stRequest) override;
};

}  // namespace ApplicationLayer
