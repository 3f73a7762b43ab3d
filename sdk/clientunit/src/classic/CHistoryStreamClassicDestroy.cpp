#include "CHistoryStreamClassicDestroy.h"

#include "CClientClassic.h"
#include "CClientManagerClassic.h"
#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CHistoryStreamClassicDestroy::Destroy(const tagDestroyParameter& stRequest) {
  if (stRequest.m_dwType != tagDestroyParameter::eTypeHistoryStreamClassic) {
    SdkLog("CHistoryStreamDestroy::Destroy eType error : %d\n",
           static_cast<int>(stRequest.m_dwType));
    return 1;
  }
  SdkLog("CHistoryStreamDestroy::Destroy Begin dwHistoryStream = %d\n",
         static_cast<int>(stRequest.m_dwTarget));
  CClientClassic* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManagerClassic().Client(stRequest.m_dwUserHandle, pClient) !=
          0 ||
      pClient == nullptr) {
    SdkLog("CHistoryStreamDestroy::Destroy p_cClient is NULL\n");
    return 1;
  }
  CHistoryStreamClassic* pStream = nullptr;
  if (pClient->GetHistoryStreamManager().Get(stRequest.m_dwTarget, pStream) != 0) {
    SdkLog("CHistoryStreamDestroy::Destroy Get HistoryStream:[%d] Failed\n",
           static_cast<int>(stRequest.m_dwTarget));
    return 3;
  }
  if (pClient->GetMediaClient(stRequest.m_dwMediaClientIndex) == nullptr) {
    SdkLog("CHistoryStreamDestroy::Destroy pMediaClient is NULL\n");
    return 1;
  }
  pClient->EventCallBack(
      pClient->GetIndex() + CClientClassic::kHandleBase, kEventPlaybackLost, 0,
      pStream->GetResourceEntry(),
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pStream->GetUserData())));
  SdkLog("CHistoryStreamDestroy::Destroy End dwHistoryStream = %d\n",
         static_cast<int>(stRequest.m_dwTarget));
  return 0;
}

}  // namespace ApplicationLayer
