// LAN discovery and re-addressing of devices over UDP. No client or handle is involved; of the
// common checks only the library state applies.

#include "CExportFrame.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

// Devices answer discovery on ports from 1000 up.
constexpr uint16_t kMinProbePort = 1000;

bool IsValidPortRange(const ProbePortRange& stPorts) {
  return stPorts.m_wFirstPort <= stPorts.m_wLastPort && stPorts.m_wFirstPort >= kMinProbePort &&
         stPorts.m_wLastPort >= kMinProbePort;
}

// A configuration read or write of one device: the checks both share.
int ProbeConfigFrame(const CExportFrame& frame, const uint8_t* pbyMacAddress,
                     const ProbeAuthInfo* pAuth, const ProbeConfigBuffer* pBuffer) {
  if (int nResult = frame.CheckStarted()) return nResult;
  if (pbyMacAddress == nullptr || pAuth == nullptr || pBuffer == nullptr)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  // A configuration request needs the probes running.
  return frame.NotRunning(CLIENT_RESULT_BAD_ARGUMENT);
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_DeviceProbeStart(const ProbePortRange* pPorts,
                                                  DeviceProbeCallBack pfnCallBack) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPorts == nullptr || pfnCallBack == nullptr || !IsValidPortRange(*pPorts))
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The probe endpoints do not run in this build, so neither can be created.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeResearch(const ProbePortRange* pPorts) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPorts == nullptr || !IsValidPortRange(*pPorts))
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // A discovery request on a probe that does not run fails.
    return frame.NotRunning(CLIENT_RESULT_FAILED);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeStop(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    return frame.NotRunning(CLIENT_RESULT_BAD_ARGUMENT);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress,
                                                            [[maybe_unused]] int32_t nPort,
                                                            const DeviceProbeInfo* pInfo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pbyMacAddress == nullptr || pInfo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    return frame.NotRunning(CLIENT_RESULT_BAD_ARGUMENT);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                                               const DeviceProbeInfo* pInfo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // The port range is not checked here: a reversed range sends nothing.
    if (pPorts == nullptr || pInfo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    return frame.NotRunning(CLIENT_RESULT_BAD_ARGUMENT);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeGetConfig(const uint8_t* pbyMacAddress,
                                                      [[maybe_unused]] int32_t nPort,
                                                      const ProbeAuthInfo* pAuth,
                                                      ProbeConfigBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return ProbeConfigFrame(frame, pbyMacAddress, pAuth, pBuffer);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetConfig(const uint8_t* pbyMacAddress,
                                                      [[maybe_unused]] int32_t nPort,
                                                      const ProbeAuthInfo* pAuth,
                                                      ProbeConfigBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    return ProbeConfigFrame(frame, pbyMacAddress, pAuth, pBuffer);
  });
}
