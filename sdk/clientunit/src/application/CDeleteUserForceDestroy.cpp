#include "CDeleteUserForceDestroy.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CDeleteUserForceDestroy::Destroy(const tagDestroyParameter& stRequest) {
  if (stRequest.m_dwType != tagDestroyParameter::eTypeDeleteUserForce) {
    SdkLog("CDeleteUserForceDestroy::Destroy Type error : %d\n",
           static_cast<int>(stRequest.m_dwType));
    return 1;
  }
  const uint32_t hUser = stRequest.m_dwTarget;
  if (hUser > 511) {
    SdkLog("CDeleteUserForceDestroy::Destroy dwUserID error : %d", static_cast<int>(hUser));
    return 1;
  }
  CClient* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0 ||
      pClient == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (stRequest.m_dwLoginGeneration != 0 &&
      stRequest.m_dwLoginGeneration != pClient->GetLoginGeneration()) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pClient->IsNotRunning() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  pClient->Stop();
  return 0;
}

}  // namespace ApplicationLayer
