#include "CDeleteUserForce.h"

namespace ApplicationLayer {

void CDeleteUserForce::SetCallBack(DeleteUserForceCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_mutexPair);
  m_pDeleteUserForce = pfnCallBack;
  m_pUser = pUser;
}

void CDeleteUserForce::GetCallBack(DeleteUserForceCallBack& pfnCallBack, void*& pUser) const {
  std::lock_guard<std::mutex> guard(m_mutexPair);
  pfnCallBack = m_pDeleteUserForce;
  pUser = m_pUser;
}

}  // namespace ApplicationLayer
