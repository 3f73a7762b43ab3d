// A fake RTSP library with the nine functions the adapter binds. Tessarin_Create records the
// stream request as "url|port|mode|user|password".

#include <string>
#include <tuple>

#include "CFakeRecorder.h"
#include "Tessarin.h"

KESTO_EXPORT int32_t Tessarin_Start() {
  return FakeRecordCall("Tessarin_Start", std::make_tuple());
}

KESTO_EXPORT int32_t Tessarin_Stop() { return FakeRecordCall("Tessarin_Stop", std::make_tuple()); }

KESTO_EXPORT int32_t Tessarin_Create(int32_t* phStream, const RTSPConnectPara* pPara) {
  std::string strText = std::string(pPara->url) + "|" + std::to_string(pPara->port) + "|" +
                        std::to_string(pPara->mode) + "|" + pPara->user + "|" + pPara->password;
  return CFakeRecorder::Record("Tessarin_Create", {FakeWord(phStream), FakeWord(pPara)}, phStream,
                               std::move(strText));
}

KESTO_EXPORT int32_t Tessarin_StreamCB(int32_t hStream, StreamMediaCallBack pfnCallBack,
                                       void* pUserData) {
  return FakeRecordCall("Tessarin_StreamCB", std::make_tuple(hStream, pfnCallBack, pUserData));
}

KESTO_EXPORT int32_t Tessarin_EventCB(int32_t hStream, EventCallBack pfnCallBack, void* pUserData) {
  return FakeRecordCall("Tessarin_EventCB", std::make_tuple(hStream, pfnCallBack, pUserData));
}

KESTO_EXPORT int32_t Tessarin_Control(int32_t hStream, int32_t nCommand) {
  return FakeRecordCall("Tessarin_Control", std::make_tuple(hStream, nCommand));
}

KESTO_EXPORT int32_t Tessarin_Destroy(int32_t hStream) {
  return FakeRecordCall("Tessarin_Destroy", std::make_tuple(hStream));
}

KESTO_EXPORT int32_t Tessarin_SetProtocolInterface(IProtocol* pProtocol) {
  return FakeRecordCall("Tessarin_SetProtocolInterface", std::make_tuple(pProtocol));
}

KESTO_EXPORT int32_t RTSP_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue) {
  return FakeRecordCall("RTSP_GetAttribute", std::make_tuple(dwIndex, pdwValue));
}
