#pragma once

// Stops the client of a user handle (word 3) that is still running, on the destroyer's thread. A
// client whose device forced its user off and then closed the connection learns of it on the
// connection's own thread and posts this request. The handle stays in use until the caller logs
// out. Word 5 carries the client's login generation: a request for a session that has since been
// logged out and replaced by a new login on the same slot stops nothing.

#include "IDestroy.h"

namespace ApplicationLayer {

class CDeleteUserForceDestroy : public IDestroy {
 public:
  // 0 when stopped; 1 for another type, a handle above 511, no client, a client not running or
  // one of another login.
  int Destroy(const tagDestroyParameter& stRequest) override;
};

}  // namespace ApplicationLayer
