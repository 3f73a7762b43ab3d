// The listener for devices that register themselves. None of these needs a started library.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_DeviceRegisterListenStart([[maybe_unused]] uint32_t dwUnused,
                                                           [[maybe_unused]] int32_t nPort) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The listening command server does not run in this build, so the port cannot be served.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceRegisterListenStop(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    // The listener was never started.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (pfnCallBack == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // There is no listener in this build to keep the callback.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}
