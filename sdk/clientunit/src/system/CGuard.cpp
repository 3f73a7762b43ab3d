/*
 * Holds a CMutex from construction to destruction; a null pointer locks nothing.
 */
#include "CGuard.h"

namespace System {

CGuard::CGuard(CMutex* pMutex) : m_pMutex(pMutex) {
  if (m_pMutex != nullptr) m_pMutex->lock();
}

CGuard::~CGuard() {
  if (m_pMutex != nullptr) m_pMutex->unlock();
  m_pMutex = nullptr;
}

}  // namespace System
