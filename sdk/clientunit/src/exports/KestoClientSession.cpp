// Login and logout.

#include "CExportFrame.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kProtocolClassic = 1;
constexpr uint32_t kProtocolPrivate = 2;

}  // namespace

KESTO_EXPORT int32_t KestoClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    SdkLog("****************KestoClient_UserLogin Begin\n");
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phUser == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (pPara->ProtocolType != kProtocolClassic && pPara->ProtocolType != kProtocolPrivate) {
      // The device is probed for its protocol; the probe does not run in this build and answers
      // as one that heard neither protocol.
      return frame.NotRunning(CLIENT_RESULT_FAILED);
    }
    if (pPara->ProtocolType == kProtocolClassic) {
      int nResult = frame.NoClassicClient(CLIENT_RESULT_NO_CLIENT);
      SdkLog("****************KestoClient_UserLogin End Result = %d\n", nResult);
      return nResult;
    }
    // The new login takes a client slot; no client table runs in this build, so none can be had.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_UserLogout(int32_t hUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    SdkLog("****************KestoClient_UserLogout Begin hUser = %d\n", hUser);
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) return frame.NoClassicClient(CLIENT_RESULT_NO_CLIENT);
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT);
  });
}
