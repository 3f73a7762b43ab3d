// Start, stop, version and online test of the library.

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CProbeSDKVersion.h"
#include "CSocketFacade.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kMaxPort = 0xFFFF;
// Below this many milliseconds the caller's time-out is taken as "use the connect time-out".
constexpr uint32_t kMinOnlineTimeoutMs = 100;

}  // namespace

KESTO_EXPORT int32_t KestoClient_Start(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    int nResult = CGlobalObject::Instance().Service().Start();
    if (nResult == CLIENT_RESULT_ALREADY_STARTED) return frame.Fail(CLIENT_RESULT_ALREADY_STARTED);
    if (nResult != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_Stop(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    int nResult = CGlobalObject::Instance().Service().Stop();
    if (nResult == CLIENT_RESULT_NOT_STARTED) return frame.Fail(CLIENT_RESULT_NOT_STARTED);
    if (nResult != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_GetSDKVersion(const char* pszAddress, uint32_t dwPort,
                                               uint32_t dwTimeoutMs,
                                               int32_t* pnVersion) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The probe needs no started library.
    if (pszAddress == nullptr || dwPort > kMaxPort || pnVersion == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    *pnVersion = 0;
    int32_t nProtocol = 0;
    if (int nResult = ApplicationLayer::ProbeDeviceProtocol(pszAddress, dwPort, dwTimeoutMs,
                                                            nProtocol))
      return frame.Fail(nResult);
    *pnVersion = nProtocol;
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_GetSDKVersionByHandle(int32_t hUser, int32_t* pnVersion) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (pnVersion == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The handle range alone tells the protocol; the handle is not looked up.
    *pnVersion = CExportFrame::IsClassicHandle(static_cast<uint32_t>(hUser)) ? 1 : 2;
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceIsOnline(const char* pszAddress, uint32_t dwPort,
                                                uint32_t dwTimeoutMs) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A port above 65535 is refused rather than cut to 16 bits, which would test another port.
    if (pszAddress == nullptr || pszAddress[0] == '\0' || dwPort == 0 || dwPort > kMaxPort)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    uint32_t dwConnectTimeoutMs = dwTimeoutMs;
    if (dwTimeoutMs < kMinOnlineTimeoutMs &&
        CGlobalObject::Instance().AttributeProxy().Get(KESTO_ATTRIBUTE_CONNECT_TIMEOUT,
                                                       dwConnectTimeoutMs) != 0)
      return frame.Fail(CLIENT_RESULT_FAILED);
    // A connect through the kit's socket facade (a time-out of 0 waits without limit), closed at
    // once: nothing is exchanged, the answer only says that something accepts connections there.
    System::CSocketFacade cFacade;
    int hSocket = System::CSocketFacade::kInvalidSocket;
    if (cFacade.Connect(pszAddress, static_cast<uint16_t>(dwPort), dwConnectTimeoutMs, hSocket) !=
        System::CSocketFacade::eSocketSuccess)
      return frame.Fail(CLIENT_RESULT_FAILED);
    cFacade.Close(hSocket);
    return CLIENT_RESULT_SUCCESS;
  });
}
