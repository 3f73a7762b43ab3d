// Mirrow's own probe kinds: the extended probe (the whole 212-byte discovery record) and the probe
// of a device's second IPv4 configuration, with its set. They run on the library's two probes as
// the basic probe does; one probe of any kind runs at a time.

#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CPartnerProbe.h"
#include "KestoExport.h"
#include "MirrowProbe.h"
#include "ProbeExports.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::CPartnerProbe;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_DeviceProbeExStart(const ProbePortRange* pPorts,
                                                    DeviceProbeExCallBack pfnCallBack) {
  CPartnerProbe::tagCallBacks stCallBacks;
  stCallBacks.pfnExtended = pfnCallBack;
  return ApplicationLayer::StartDeviceProbe(__func__, pPorts, stCallBacks, false);
}

KESTO_EXPORT int32_t KestoClient_DeviceProbe2ndIPStart(const ProbePortRange* pPorts,
                                                       DeviceProbe2ndIPCallBack pfnCallBack) {
  CPartnerProbe::tagCallBacks stCallBacks;
  stCallBacks.pfn2ndIP = pfnCallBack;
  return ApplicationLayer::StartDeviceProbe(__func__, pPorts, stCallBacks, true);
}

KESTO_EXPORT int32_t KestoClient_DeviceProbeSetDeviceConfig2ndIP(
    const uint8_t* pbyMacAddress, int32_t nPort, const DeviceProbe2ndIPInfo* pInfo) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pbyMacAddress == nullptr || pInfo == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    // Both probes send; only the broadcast probe's result counts.
    cGlobal.MulticastProbe().Set2ndIPConfig(pbyMacAddress, nPort, *pInfo);
    int nResult = cGlobal.BroadcastProbe().Set2ndIPConfig(pbyMacAddress, nPort, *pInfo);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}
