#include "CClientLogoutDestroy.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CClientLogoutDestroy::Destroy(const tagDestroyParameter& stRequest) {
  if (stRequest.m_dwType != tagDestroyParameter::eTypeClientLogout) {
    SDK_LOG_FAILED();
    return 1;
  }
  CClientManager& cManager = CGlobalObject::Instance().ClientManager();
  CClient* pClient = nullptr;
  if (cManager.Client(stRequest.m_dwTarget, pClient) != 0 || pClient == nullptr ||
      pClient->GetLoginGeneration() != stRequest.m_dwLoginGeneration) {
    SDK_LOG_FAILED();
    return 1;
  }
  cManager.Logout(stRequest.m_dwTarget, *pClient);
  return 0;
}

}  // namespace ApplicationLayer
