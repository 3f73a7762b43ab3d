// The working exports of the library: start and stop, the adapter's interface, login and logout,
// the link events of the live streams, live streams and the WS-Discovery search. Each body runs inside one guard
// that lets no exception out.

#include <cstring>

#include "CEventSubscriptions.h"
#include "COnvifGlobalObject.h"
#include "ExportGuard.h"
#include "OnvifClient.h"
#include "OnvifLog.h"

using Application::CClient;
using Application::CEventSubscriptions;
using Application::COnvifGlobalObject;
using Application::CRealStream;

namespace {

using OnvifExport::Run;

bool IsStarted() { return COnvifGlobalObject::Instance().Service().IsStarted(); }

}  // namespace

KESTO_EXPORT int32_t OnvifClient_Start(void) {
  return Run(__func__, [] {
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    if (global.Service().IsStarted()) {
      ONVIF_LOG_FAILED_AS("OnvifClient_Start");
      return 0;
    }
    if (global.Service().Start(global) != 0) {
      ONVIF_LOG_FAILED_AS("CClientService::Start");
      return 1;
    }
    if (global.UploadSlots().Create() != 0) {
      ONVIF_LOG_FAILED_AS("OnvifClient_Start");
      return 1;
    }
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_Stop(void) {
  return Run(__func__, [] {
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    if (!global.Service().IsStarted()) {
      ONVIF_LOG_FAILED_AS("OnvifClient_Stop");
      return 0;
    }
    if (global.Service().Stop(global) != 0) ONVIF_LOG_FAILED_AS("CClientService::Stop");
    CEventSubscriptions::Instance().ForgetAll();
    global.UploadSlots().Destroy();
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_SetProtocolInterface(IProtocol* pProtocol) {
  return Run(__func__, [&] {
    COnvifGlobalObject::Instance().SetProtocol(pProtocol);
    return 0;
  });
}

KESTO_EXPORT int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack) {
  return Run(__func__, [&] {
    COnvifGlobalObject::Instance().DeviceProbe().SetDetectOver(pfnCallBack);
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_UserLogin";
    if (!IsStarted() || phUser == nullptr || pPara == nullptr) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    int nIndex = -1;
    if (global.ClientManager().CreateClient(nIndex) != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    CClient* pClient = nullptr;
    if (global.ClientManager().GetClient(nIndex, pClient) != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      global.ClientManager().DestroyClient(nIndex);
      return 1;
    }
    char acAddress[sizeof pPara->ServerIP + 1] = {};
    std::memcpy(acAddress, pPara->ServerIP, sizeof pPara->ServerIP);
    if (global.UploadSlots().IsDeviceBusy(acAddress)) {
      // "The device is being upgraded".
      ONVIF_LOG_TEXT_AS(kExport,
                        "\xE8\xAF\xA5\xE8\xAE\xBE\xE5\xA4\x87\xE6\xAD\xA3\xE5\x9C\xA8"
                        "\xE5\x8D\x87\xE7\xBA\xA7");
      global.ClientManager().DestroyClient(nIndex);
      return 1;
    }
    int nResult = pClient->Login(pPara);
    if (nResult != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      global.ClientManager().DestroyClient(nIndex);
      return nResult;
    }
    *phUser = nIndex;
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_UserLogout(int32_t hUser) {
  return Run(__func__, [&] {
    if (!IsStarted()) {
      ONVIF_LOG_FAILED_AS("OnvifClient_UserLogout");
      return 1;
    }
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    int nStreams = global.StreamManager().DestroyClient(hUser);
    CEventSubscriptions::Instance().Forget(hUser);
    int nClient = global.ClientManager().DestroyClient(hUser);
    return nStreams != 0 || nClient != 0 ? 1 : 0;
  });
}

// The link events of the user's live streams (2 lost, 4 back) reach the subscriber, as the
// private protocol raises them for its logins.
KESTO_EXPORT int32_t OnvifClient_SubscribeEvent(int32_t hUser, uint32_t dwEventMask,
                                                EventCallBack pfnCallBack, void* pUser) {
  return Run(__func__, [&] {
    if (!IsStarted() ||
        !CEventSubscriptions::Instance().Subscribe(hUser, dwEventMask, pfnCallBack, pUser)) {
      ONVIF_LOG_FAILED_AS("OnvifClient_SubscribeEvent");
      return 1;
    }
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask) {
  return Run(__func__, [&] {
    if (!IsStarted() || !CEventSubscriptions::Instance().Unsubscribe(hUser, dwEventMask)) {
      ONVIF_LOG_FAILED_AS("OnvifClient_UnSubscribeEvent");
      return 1;
    }
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                                   const StreamConnectPara* pPara) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_RealStreamConnect";
    const int nUser = static_cast<int32_t>(hUser);
    OnvifLog("%s,%d,start.user:%d,eMediaType:%d\n", kExport, __LINE__, nUser,
             pPara != nullptr ? pPara->m_nMediaType : -1);
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    CClient* pClient = nullptr;
    // A stream only for a logged-in user: a handle that names no session gets no slot.
    if (!IsStarted() || phStream == nullptr || pPara == nullptr ||
        global.ClientManager().GetUsedClient(nUser, pClient) != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    int hStream = -1;
    if (global.StreamManager().CreateStream(hStream, nUser) != 0) return 1;
    CRealStream* pStream = nullptr;
    if (global.StreamManager().GetStream(hStream, pStream) != 0) {
      global.StreamManager().DestroyStream(hStream);
      return 1;
    }
    int nResult = pStream->SetConnectPara(pPara);
    if (nResult != 0) {
      global.StreamManager().DestroyStream(hStream);
      return nResult;
    }
    *phStream = hStream;
    OnvifLog("%s,%d,success.user:%d,eMediaType:%d,hstream:%d.\n", kExport, __LINE__, nUser,
             pPara->m_nMediaType, hStream);
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                               void* pUser) {
  return Run(__func__, [&] {
    CRealStream* pStream = nullptr;
    if (!IsStarted() || COnvifGlobalObject::Instance().StreamManager().GetStream(
                            static_cast<int32_t>(hStream), pStream) != 0) {
      ONVIF_LOG_FAILED_AS("OnvifClient_StreamMediaCB");
      return 1;
    }
    return pStream->SetStreamCallback(pfnCallBack, pUser);
  });
}

KESTO_EXPORT int32_t OnvifClient_StreamMediaControl(uint32_t hStream, uint32_t dwCommand) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_StreamMediaControl";
    const int nStream = static_cast<int32_t>(hStream);
    OnvifLog("%s,%d,start.hstream:%d,control id:%d\n", kExport, __LINE__, nStream,
             static_cast<int>(dwCommand));
    CRealStream* pStream = nullptr;
    if (!IsStarted() ||
        COnvifGlobalObject::Instance().StreamManager().GetStream(nStream, pStream) != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    int nResult = dwCommand == 1 ? pStream->Start() : pStream->Stop();
    OnvifLog("%s,%d,end.hstream:%d,control id:%d,ret:%d\n", kExport, __LINE__, nStream,
             static_cast<int>(dwCommand), nResult);
    return nResult;
  });
}

KESTO_EXPORT int32_t OnvifClient_RealStreamDisconnect(uint32_t hStream) {
  return Run(__func__, [&] {
    constexpr const char* kExport = "OnvifClient_RealStreamDisconnect";
    const int nStream = static_cast<int32_t>(hStream);
    OnvifLog("%s,%d,start.hStream:%d\n", kExport, __LINE__, nStream);
    COnvifGlobalObject& global = COnvifGlobalObject::Instance();
    CRealStream* pStream = nullptr;
    if (!IsStarted() || global.StreamManager().GetStream(nStream, pStream) != 0) {
      ONVIF_LOG_FAILED_AS(kExport);
      return 1;
    }
    if (pStream->Stop() != 0) ONVIF_LOG_FAILED_AS(kExport);
    global.StreamManager().DestroyStream(nStream);
    OnvifLog("%s,%d,success.hStream:%d\n", kExport, __LINE__, nStream);
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_DeviceProbeStart(const ProbePortRange*,
                                                  DeviceProbeCallBack pfnCallBack) {
  return Run(__func__, [&] {
    Application::CDeviceProbe& probe = COnvifGlobalObject::Instance().DeviceProbe();
    if (!probe.FlipToggle()) return 0;
    probe.SetCallBack(pfnCallBack);
    if (probe.Start() != 0) {
      ONVIF_LOG_FAILED_AS("OnvifClient_DeviceProbeStart");
      return 1;
    }
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_DeviceProbeStop(void) {
  return Run(__func__, [] {
    COnvifGlobalObject::Instance();
    return 0;
  });
}

KESTO_EXPORT int32_t OnvifClient_DeviceProbeResearch(const ProbePortRange*) {
  return Run(__func__, [] {
    if (COnvifGlobalObject::Instance().DeviceProbe().Research() != 0) {
      ONVIF_LOG_FAILED_AS("OnvifClient_DeviceProbeResearch");
      return 1;
    }
    return 0;
  });
}
