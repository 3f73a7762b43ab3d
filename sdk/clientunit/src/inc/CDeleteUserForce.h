#pragma once

#include <mutex>

#include "ClientApiTypes.h"

namespace ApplicationLayer {

// The one process-wide callback for users that a device forced off, with its user data. Both are
// null until a caller sets them; a new pair replaces the old one whole.
class CDeleteUserForce {
 public:
  void SetCallBack(DeleteUserForceCallBack pfnCallBack, void* pUser);
  void GetCallBack(DeleteUserForceCallBack& pfnCallBack, void*& pUser) const;

 private:
  // The pair is set on a caller's thread and read on a command connection's thread; the lock
  // keeps the callback and its user data together.
  mutable std::mutex m_mutexPair;
  DeleteUserForceCallBack m_pDeleteUserForce = nullptr;
  void* m_pUser = nullptr;
};

}  // namespace ApplicationLayer
