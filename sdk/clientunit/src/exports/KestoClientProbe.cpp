// LAN discovery and re-addressing of devices over UDP through the library's two probes (multicast
// and broadcast). No client or handle is involved; of the common checks only the library state
// applies.
//
// Start, research and stop run under the probe control lock, which the service stop takes as
// well: a start racing with KestoClient_Stop either finishes before the stop closes the probes or
// finds the library stopped. None of the three may run on a probe's own receive task (from
// inside the discovery callback), since stopping a probe waits for that task.

#include <mutex>

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CPartnerProbe.h"
#include "KestoExport.h"
#include "ProbeExports.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::CPartnerProbe;
using ApplicationLayer::RunExport;

namespace {

// Devices answer discovery on ports from 1000 up.
constexpr uint16_t kMinProbePort = 1000;

bool IsValidPortRange(const ProbePortRange& stPorts) {
  return stPorts.m_wFirstPort <= stPorts.m_wLastPort && stPorts.m_wFirstPort >= kMinProbePort &&
         stPorts.m_wLastPort >= kMinProbePort;
}

CPartnerProbe& Multicast() { return CGlobalObject::Instance().MulticastProbe(); }
CPartnerProbe& Broadcast() { return CGlobalObject::Instance().BroadcastProbe(); }

bool OnProbeTask() { return Multicast().IsReceiveThread() || Broadcast().IsReceiveThread(); }

// Closes whichever probe runs, the broadcast probe first: its task delivers replies to the
// multicast probe's callback, so that callback must outlive it.
void DestroyBoth() {
  if (Broadcast().IsStarted()) Broadcast().Destroy();
  if (Multicast().IsStarted()) Multicast().Destroy();
}

// Sends the discovery requests on both probes; a failing request stops both. 0 or 1.
int Research(const CExportFrame& frame, const ProbePortRange& stPorts) {
  if (Multicast().GetDeviceConfig(stPorts) != 0) {
    DestroyBoth();
    return frame.Fail(CLIENT_RESULT_FAILED);
  }
  if (Broadcast().GetDeviceConfig(stPorts) != 0) {
    DestroyBoth();
    return frame.Fail(CLIENT_RESULT_FAILED);
  }
  return CLIENT_RESULT_SUCCESS;
}

// A configuration read or write of one device: the checks both share.
int ProbeConfigFrame(const CExportFrame& frame, const uint8_t* pbyMacAddress,
                     const ProbeAuthInfo* pAuth, const ProbeConfigBuffer* pBuffer) {
  if (int nResult = frame.CheckStarted()) return nResult;
  if (pbyMacAddress == nullptr || pAuth == nullptr || pBuffer == nullptr)
    return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
  return CLIENT_RESULT_SUCCESS;
}

}  // namespace

namespace ApplicationLayer {

int StartDeviceProbe(const char* pszExportName, const ProbePortRange* pPorts,
                     const CPartnerProbe::tagCallBacks& stCallBacks, bool bSecondIP) {
  return RunExport(pszExportName, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    const bool bCallBack = stCallBacks.pfnBasic != nullptr || stCallBacks.pfnExtended != nullptr ||
                           stCallBacks.pfn2ndIP != nullptr;
    if (pPorts == nullptr || !bCallBack || !IsValidPortRange(*pPorts))
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (OnProbeTask()) return frame.Fail(CLIENT_RESULT_FAILED);
    std::lock_guard<std::mutex> guard(CGlobalObject::Instance().ProbeControlLock());
    if (int nResult = frame.CheckStarted()) return nResult;
    auto fnRequest = [&](CPartnerProbe& cProbe) {
      return bSecondIP ? cProbe.Get2ndIPConfig(*pPorts) : cProbe.GetDeviceConfig(*pPorts);
    };
    // A second start finds the multicast probe running and leaves both as they are.
    if (Multicast().Create(CPartnerProbe::kMulticastGroup, stCallBacks, true) != 0)
      return frame.Fail(CLIENT_RESULT_FAILED);
    if (fnRequest(Multicast()) != 0) {
      Multicast().Destroy();
      return frame.Fail(CLIENT_RESULT_FAILED);
    }
    if (Broadcast().Create(CPartnerProbe::kBroadcastAddress, stCallBacks, false) != 0) {
      Multicast().Destroy();
      return frame.Fail(CLIENT_RESULT_FAILED);
    }
    if (fnRequest(Broadcast()) != 0) {
      DestroyBoth();
      return frame.Fail(CLIENT_RESULT_FAILED);
    }
    return CLIENT_RESULT_SUCCESS;
  });
}

}  // namespace ApplicationLayer

KESTO_EXPORT int32_t KestoClient_DeviceProbeStart(const ProbePortRange* pPorts,
                                                  DeviceProbeCallBack pfnCallBack) {
  CPartnerProbe::tagCallBacks stCallBacks;
  stCallBacks.pfnBasic = pfnCallBack;
  return ApplicationLayer::StartDeviceProbe(__func__, pPorts, stCallBacks, false);
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeResearch(const ProbePortRange* pPorts) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pPorts == nullptr || !IsValidPortRange(*pPorts))
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (OnProbeTask()) return frame.Fail(CLIENT_RESULT_FAILED);
    std::lock_guard<std::mutex> guard(CGlobalObject::Instance().ProbeControlLock());
    if (int nResult = frame.CheckStarted()) return nResult;
    return Research(frame, *pPorts);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeStop(void) {
  return RunExport(__func__, [](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (OnProbeTask()) return frame.Fail(CLIENT_RESULT_FAILED);
    std::lock_guard<std::mutex> guard(CGlobalObject::Instance().ProbeControlLock());
    // Each stop returns only after its probe's receive task has ended, a callback under way
    // included: no discovery callback runs once this export has returned.
    Broadcast().Destroy();
    int nResult = Multicast().Destroy();
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress,
                                                            int32_t nPort,
                                                            const DeviceProbeInfo* pInfo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pbyMacAddress == nullptr || pInfo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The multicast send may fail where the broadcast one reaches the device; only the latter
    // decides.
    Multicast().SetDeviceConfig(pbyMacAddress, nPort, *pInfo);
    int nResult = Broadcast().SetDeviceConfig(pbyMacAddress, nPort, *pInfo);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                                               const DeviceProbeInfo* pInfo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // The port range is not checked here: a reversed range sends nothing.
    if (pPorts == nullptr || pInfo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    Multicast().SetDeviceConfig(*pPorts, *pInfo);
    int nResult = Broadcast().SetDeviceConfig(*pPorts, *pInfo);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeGetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                      const ProbeAuthInfo* pAuth,
                                                      ProbeConfigBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = ProbeConfigFrame(frame, pbyMacAddress, pAuth, pBuffer)) return nResult;
    // A device that the multicast probe does not reach within the time-out gets one more try
    // through the broadcast probe.
    int nResult = Multicast().GetDeviceConfig(pbyMacAddress, nPort, *pAuth, *pBuffer);
    if (nResult == CLIENT_RESULT_TIMEOUT)
      nResult = Broadcast().GetDeviceConfig(pbyMacAddress, nPort, *pAuth, *pBuffer);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                      const ProbeAuthInfo* pAuth,
                                                      ProbeConfigBuffer* pBuffer) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = ProbeConfigFrame(frame, pbyMacAddress, pAuth, pBuffer)) return nResult;
    int nResult = Multicast().SetDeviceConfig(pbyMacAddress, nPort, *pAuth, *pBuffer);
    if (nResult == CLIENT_RESULT_TIMEOUT)
      nResult = Broadcast().SetDeviceConfig(pbyMacAddress, nPort, *pAuth, *pBuffer);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}
