// The ports a device names on its configuration page, read over HTTP before any login.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_GetDeviceConfigFromHttp(const char* pszAddress,
                                                         DeviceHttpConfig* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pszAddress == nullptr || pConfig == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // No HTTP client runs in this build: the page cannot be fetched because the client cannot be
    // made.
    return frame.NotRunning(CLIENT_RESULT_SOCKET_FAILED);
  });
}
