// Event subscription and the forced-logout callback.

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_SubscribeEvent(int32_t hUser,
                                                [[maybe_unused]] uint32_t dwEventMask,
                                                EventCallBack pfnCallBack,
                                                [[maybe_unused]] void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // Handle -1 is one of the classic handles here; the classic stack refuses it.
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_UnSubscribeEvent(int32_t hUser,
                                                  [[maybe_unused]] uint32_t dwEventMask) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsClassicHandle(hUser))
      return frame.NoClassicClient(CLIENT_RESULT_BAD_HANDLE);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}

KESTO_EXPORT int32_t KestoClient_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack,
                                                   void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pfnCallBack == nullptr)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_DeleteUserForceCB cbDeleteUserForce is NULL\n");
    CGlobalObject::Instance().DeleteUserForce().SetCallBack(pfnCallBack, pUser);
    return CLIENT_RESULT_SUCCESS;
  });
}
