// The listener for devices that register themselves. None of these needs a started library: the
// listener and its callback live apart from the service, and KestoClient_Stop leaves them as they
// are.

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

NWDeviceRegister::DeviceRegisterListener& Listener() {
  return CGlobalObject::Instance().DeviceRegisterListener();
}

}  // namespace

// The first argument has no meaning; it is not read.
KESTO_EXPORT int32_t KestoClient_DeviceRegisterListenStart([[maybe_unused]] uint32_t dwUnused,
                                                           int32_t nPort) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (Listener().IsStarted()) return frame.Fail(CLIENT_RESULT_FAILED);
    int nResult = Listener().Start(nPort);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceRegisterListenStop(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    int nResult = Listener().Stop();
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    Listener().SetCallBack(pfnCallBack);
    return CLIENT_RESULT_SUCCESS;
  });
}
