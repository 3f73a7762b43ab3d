/*
 * Turns the notice of a lost playback connection, as filled in by
 * CHistoryStream::SessionDisconnect, into an event for the user. The notice carries indexes and
 * handles instead of pointers, so client, stream and media client are looked up afresh and may be
 * gone by then. Nothing is torn down here: the stream keeps its state, and ending it remains the
 * job of HistoryStreamDestroy.
 */
#include "CHistoryStreamDestroy.h"

#include "CClient.h"
#include "CGlobalObject.h"
#include "CHistoryStreamManager.h"
#include "CMediaClient.h"
#include "SdkLog.h"

namespace ApplicationLayer {

// Returns 3 when the stream cannot be found and 1 for the other reasons to raise no event.
int CHistoryStreamDestroy::Destroy(const tagDestroyParameter& stRequest) {
  if (stRequest.m_dwType != tagDestroyParameter::eTypeHistoryStream) {
    SdkLog("CHistoryStreamDestroy::Destroy eType error : %d\n",
           static_cast<int>(stRequest.m_dwType));
    return 1;
  }
  SdkLog("CHistoryStreamDestroy::Destroy Begin dwHistoryStream = %d\n",
         static_cast<int>(stRequest.m_dwTarget));
  CClient* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(stRequest.m_dwUserHandle, pClient) != 0 ||
      pClient == nullptr) {
    SdkLog("CHistoryStreamDestroy::Destroy p_cClient is NULL\n");
    return 1;
  }
  StreamPacket::CHistoryStream* pStream = nullptr;
  if (pClient->GetHistoryStreamManager().HistoryStream(stRequest.m_dwTarget, pStream) != 0 ||
      pStream == nullptr) {
    SdkLog("CHistoryStreamDestroy::Destroy Get HistoryStream:[%d] Failed\n",
           static_cast<int>(stRequest.m_dwTarget));
    return 3;
  }
  if (pClient->GetMediaClient(stRequest.m_dwMediaClientIndex) == nullptr) {
    SdkLog("CHistoryStreamDestroy::Destroy pMediaClient is NULL\n");
    return 1;
  }
  // A playback ended or replaced since the loss raises nothing.
  if (pStream->GetLifecycle() != StreamPacket::CHistoryStream::eLifecycleCreated ||
      pStream->GetUserHandle() != stRequest.m_dwUserHandle)
    return 1;
  // The event carries the stream's own handle, the one given to SetCallBack, rather than the
  // manager's index in m_dwTarget.
  pClient->EventCallBack(stRequest.m_dwUserHandle, kEventHistoryStreamLost, 0,
                         static_cast<uint32_t>(pStream->GetHandle()),
                         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pStream->GetUserData())));
  SdkLog("CHistoryStreamDestroy::Destroy End dwHistoryStream = %d\n",
         static_cast<int>(stRequest.m_dwTarget));
  return 0;
}

}  // namespace ApplicationLayer
