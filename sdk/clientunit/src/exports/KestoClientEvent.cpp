// Event subscription and the forced-logout callback.

#include "CClassicInterface.h"
#include "CClient.h"
#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CPacketEventSubscribe.h"
#include "CPacketEventSubscribeReply.h"
#include "CPacketEventUnsubscribe.h"
#include "CPacketEventUnsubscribeReply.h"
#include "KestoExport.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

// Event callbacks live in per-client slots, one for each mask bit, and the device is told the same
// mask in a separate request. Subscribing and unsubscribing both check the library state, hand
// classic handles to the classic stack, look up the client, check its version, change the local
// slots and then call the device. The forced-logout callback takes no user handle and is kept by
// the global object instead.
KESTO_EXPORT int32_t KestoClient_SubscribeEvent(int32_t hUser, uint32_t dwEventMask,
                                                EventCallBack pfnCallBack, void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // Handle -1 is one of the classic handles here; the classic stack refuses it.
    if (CExportFrame::IsClassicHandle(hUser)) {
      const int nResult = ApplicationLayer::CClassicInterface::ClientAlarmSubscribe(
          static_cast<uint32_t>(hUser), dwEventMask, pfnCallBack, pUser);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
    if (int nResult = pClient->GetUserSession().VersionCheck(ApplicationLayer::CUser::kFeatureEventNotice))
      return nResult;
    // The callbacks are in place before the device can send a notice for them.
    for (uint32_t i = 0; i < CClient::kEventSlots; ++i) {
      // Bit i of the mask selects slot i, so mask 5 (binary 101) registers the callback in slots 0
      // and 2 and skips slot 1. With mask 0 no slot is touched, yet the request below still goes
      // out.
      if ((dwEventMask & (1u << i)) == 0) continue;
      if (pClient->EventSubscribe(i, pfnCallBack, pUser) != 0)
        return frame.Fail(CLIENT_RESULT_FAILED);
    }
    NWEventNotice::CPacketEventSubscribe request;
    request.m_dwEventType = dwEventMask;
    NWEventNotice::CPacketEventSubscribeReply reply;
    if (pClient->Call(&request, &reply) != 0) return frame.Fail(CLIENT_RESULT_NO_ANSWER);
    // Once the device has answered, the caller gets the reply code from its packet unchanged,
    // without passing through frame.Fail.
    return static_cast<int>(reply.m_dwCmdReply);
  });
}

KESTO_EXPORT int32_t KestoClient_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hUser)) {
      // The classic call takes no mask, so dwEventMask has no effect for a classic handle.
      const int nResult =
          ApplicationLayer::CClassicInterface::ClientAlarmUnSubscribe(static_cast<uint32_t>(hUser));
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
    if (int nResult = pClient->GetUserSession().VersionCheck(ApplicationLayer::CUser::kFeatureEventNotice))
      return nResult;
    for (uint32_t i = 0; i < CClient::kEventSlots; ++i) {
      if ((dwEventMask & (1u << i)) == 0) continue;
      // Local slots are given up before the device is asked. When the call below gets no answer,
      // the function reports CLIENT_RESULT_NO_ANSWER with these slots already unsubscribed.
      if (pClient->EventUnsubscribe(i) != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    }
    NWEventNotice::CPacketEventUnsubscribe request;
    request.m_dwEventType = dwEventMask;
    NWEventNotice::CPacketEventUnsubscribeReply reply;
    if (pClient->Call(&request, &reply) != 0) return frame.Fail(CLIENT_RESULT_NO_ANSWER);
    return static_cast<int>(reply.m_dwCmdReply);
  });
}

KESTO_EXPORT int32_t KestoClient_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack,
                                                   void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // Null is refused here, so passing it cannot be used to remove a callback set earlier.
    if (pfnCallBack == nullptr)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_DeleteUserForceCB cbDeleteUserForce is NULL\n");
    CGlobalObject::Instance().DeleteUserForce().SetCallBack(pfnCallBack, pUser);
    return CLIENT_RESULT_SUCCESS;
  });
}
