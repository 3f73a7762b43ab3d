// Device-wide exports: no handle; the same operation on the sets in a fixed order, with the
// caller's arguments unchanged. Callbacks given here reach the libraries unchanged (they report
// the libraries' own data, nothing to relay).

#include "Brevan.h"
#include "BrevanRouting.h"
#include "KestoExport.h"

using Adapter_Routing::CClientProtocolBase;
using Adapter_Routing::DeviceWideOperation;
using Adapter_Routing::eDeviceSet;
using Adapter_Routing::OneSetOperation;
using Adapter_Routing::SET_ONVIF;
using Adapter_Routing::SET_PRIVATE;
using Adapter_Routing::SET_RTSP;

namespace {

constexpr eDeviceSet kOnvifPrivate[] = {SET_ONVIF, SET_PRIVATE};
constexpr eDeviceSet kOnvifPrivateRtsp[] = {SET_ONVIF, SET_PRIVATE, SET_RTSP};
// The private library's probe is started and stopped three times in a row.
constexpr eDeviceSet kProbeStart[] = {SET_PRIVATE, SET_PRIVATE, SET_PRIVATE, SET_ONVIF};
constexpr eDeviceSet kProbeExStart[] = {SET_ONVIF};
constexpr eDeviceSet kProbeExStart2[] = {SET_PRIVATE, SET_PRIVATE, SET_PRIVATE};
constexpr eDeviceSet kProbeStop[] = {SET_ONVIF, SET_PRIVATE, SET_PRIVATE, SET_PRIVATE};

}  // namespace

KESTO_EXPORT int32_t Brevan_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue) {
  return OneSetOperation(__func__, SET_RTSP, &CClientProtocolBase::GetAttribute, dwIndex, pdwValue);
}

KESTO_EXPORT int32_t Brevan_SetAttribute(uint32_t dwIndex, uint32_t dwValue) {
  return OneSetOperation(__func__, SET_PRIVATE, &CClientProtocolBase::SetAttribute, dwIndex,
                         dwValue);
}

KESTO_EXPORT int32_t Brevan_DeviceRegisterListenStart(uint32_t dwUnused, int32_t nPort) {
  return DeviceWideOperation(__func__, kOnvifPrivate,
                             &CClientProtocolBase::DeviceRegisterListenStart, dwUnused, nPort);
}

KESTO_EXPORT int32_t Brevan_DeviceRegisterListenStop(void) {
  return DeviceWideOperation(__func__, kOnvifPrivate,
                             &CClientProtocolBase::DeviceRegisterListenStop);
}

KESTO_EXPORT int32_t Brevan_DeviceRegisterCB(DeviceRegisterCallBack pfnCallBack) {
  return DeviceWideOperation(__func__, kOnvifPrivate, &CClientProtocolBase::DeviceRegisterCB,
                             pfnCallBack);
}

KESTO_EXPORT int32_t Brevan_DeleteUserForceCB(DeleteUserForceCallBack pfnCallBack, void* pUser) {
  return DeviceWideOperation(__func__, kOnvifPrivate, &CClientProtocolBase::DeleteUserForceCB,
                             pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_StringToLattice(const char* pszText, const LatticeFont* pFont,
                                            uint8_t* pbyBuffer, uint32_t* pdwLength,
                                            uint32_t* pdwWidth, uint32_t* pdwHeight) {
  return DeviceWideOperation(__func__, kOnvifPrivate, &CClientProtocolBase::StringToLattice,
                             pszText, pFont, pbyBuffer, pdwLength, pdwWidth, pdwHeight);
}

KESTO_EXPORT int32_t Brevan_GetDeviceConfigFromHttp(const char* pszAddress,
                                                    DeviceHttpConfig* pConfig) {
  return DeviceWideOperation(__func__, kOnvifPrivate, &CClientProtocolBase::GetDeviceConfigFromHttp,
                             pszAddress, pConfig);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeStart(const ProbePortRange* pPorts,
                                             DeviceProbeCallBack pfnCallBack) {
  return DeviceWideOperation(__func__, kProbeStart, &CClientProtocolBase::DeviceProbeStart, pPorts,
                             pfnCallBack);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeExStart(const ProbePortRange* pPorts,
                                               DeviceProbeCallBack pfnCallBack) {
  return DeviceWideOperation(__func__, kProbeExStart, &CClientProtocolBase::DeviceProbeExStart,
                             pPorts, pfnCallBack);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeExStart2(const ProbePortRange* pPorts,
                                                DeviceProbeCallBack pfnCallBack) {
  return DeviceWideOperation(__func__, kProbeExStart2, &CClientProtocolBase::DeviceProbeExStart,
                             pPorts, pfnCallBack);
}

KESTO_EXPORT int32_t Brevan_RegisterDetectOver(DetectOverCallBack pfnCallBack) {
  return OneSetOperation(__func__, SET_ONVIF, &CClientProtocolBase::RegisterDetectOver,
                         pfnCallBack);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeStop(void) {
  return DeviceWideOperation(__func__, kProbeStop, &CClientProtocolBase::DeviceProbeStop);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeResearch(const ProbePortRange* pPorts) {
  return DeviceWideOperation(__func__, kOnvifPrivate, &CClientProtocolBase::DeviceProbeResearch,
                             pPorts);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                       const DeviceProbeInfo* pInfo) {
  return OneSetOperation(__func__, SET_PRIVATE, &CClientProtocolBase::DeviceProbeSetDeviceConfig,
                         pbyMacAddress, nPort, pInfo);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeSetAllDeviceConfig(const ProbePortRange* pPorts,
                                                          const DeviceProbeInfo* pInfo) {
  return OneSetOperation(__func__, SET_PRIVATE, &CClientProtocolBase::DeviceProbeSetAllDeviceConfig,
                         pPorts, pInfo);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeSetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                 const ProbeAuthInfo* pAuth,
                                                 ProbeConfigBuffer* pBuffer) {
  return OneSetOperation(__func__, SET_PRIVATE, &CClientProtocolBase::DeviceProbeSetConfig,
                         pbyMacAddress, nPort, pAuth, pBuffer);
}

KESTO_EXPORT int32_t Brevan_DeviceProbeGetConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                                 const ProbeAuthInfo* pAuth,
                                                 ProbeConfigBuffer* pBuffer) {
  return OneSetOperation(__func__, SET_PRIVATE, &CClientProtocolBase::DeviceProbeGetConfig,
                         pbyMacAddress, nPort, pAuth, pBuffer);
}

// The private library writes the header last, so its header is the one left in the buffer.
KESTO_EXPORT int32_t Brevan_GetFileHeader(int32_t hUser, uint8_t* pbyHeader, uint32_t* pdwLength) {
  return DeviceWideOperation(__func__, kOnvifPrivateRtsp, &CClientProtocolBase::GetFileHeader,
                             hUser, pbyHeader, pdwLength);
}

// The ONVIF library is asked too; the private library's answer is the one returned.
KESTO_EXPORT int32_t Brevan_DeviceIsOnline(const char* pszAddress, uint32_t dwPort,
                                           uint32_t dwTimeoutMs) {
  const char* const pszExport = __func__;
  return Adapter_Routing::RunExport(pszExport, [&]() -> int32_t {
    Adapter_Routing::SetHold pOnvif;
    if (Adapter_Routing::Registry().Acquire(SET_ONVIF, pOnvif) == 0) {
      pOnvif->DeviceIsOnline(pszAddress, dwPort, dwTimeoutMs);
    }
    return OneSetOperation(pszExport, SET_PRIVATE, &CClientProtocolBase::DeviceIsOnline, pszAddress,
                           dwPort, dwTimeoutMs);
  });
}

KESTO_EXPORT int32_t Brevan_GetSDKVersion(const char* pszAddress, uint32_t dwPort,
                                          uint32_t dwTimeoutMs, int32_t* pnVersion) {
  return DeviceWideOperation(__func__, kOnvifPrivateRtsp, &CClientProtocolBase::GetSDKVersion,
                             pszAddress, dwPort, dwTimeoutMs, pnVersion);
}
