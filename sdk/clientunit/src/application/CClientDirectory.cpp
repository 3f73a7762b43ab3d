#include "CClientDirectory.h"

namespace ApplicationLayer {

int CClientDirectory::Client(uint32_t hUser, IClient*& pClient) {
  CClient* pFound = nullptr;
  int iResult = m_cManager.Client(hUser, pFound);
  pClient = pFound;
  return iResult;
}

void CClientDirectory::GetDeleteUserForce(DeleteUserForceCallBack& pfnCallBack, void*& pUser) {
  m_cDeleteUserForce.GetCallBack(pfnCallBack, pUser);
}

}  // namespace ApplicationLayer
