#pragma once

// Holds a System::CMutex for the length of a block: locks it when made, unlocks it when
// destroyed. The lock's result is not looked at, as every holder of the kit does.

#include "CMutex.h"

namespace System {

class CGuard {
 public:
  explicit CGuard(CMutex* pMutex);
  explicit CGuard(CMutex& mutex) : CGuard(&mutex) {}
  virtual ~CGuard();
  CGuard(const CGuard&) = delete;
  CGuard& operator=(const CGuard&) = delete;

 private:
  CMutex* m_pMutex;
};

}  // namespace System
