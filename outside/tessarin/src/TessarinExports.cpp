// The library's exports. Each body runs inside one guard: no exception crosses the border.

#include <exception>

#include "CRtspStream.h"
#include "CTessarinLibrary.h"
#include "Tessarin.h"
#include "TessarinLog.h"

namespace {

// Calls the body and passes its result through; an exception is logged and becomes kResultFailed.
// The export's name is a parameter because __func__ in here would name this function instead.
template <typename TBody>
int32_t Guarded(const char* pszExport, TBody body) {
  try {
    return body();
  } catch (const std::exception& error) {
    TESSARIN_LOG_AS(pszExport, "failed: %s.", error.what());
  } catch (...) {
    // Catches what does not derive from std::exception, where there is no text to log.
    TESSARIN_LOG_AS(pszExport, "Failed.");
  }
  return Tessarin::kResultFailed;
}

}  // namespace

KESTO_EXPORT int32_t Tessarin_Start() {
  return Guarded(__func__, [] { return CTessarinLibrary::Instance().Start(); });
}

KESTO_EXPORT int32_t Tessarin_Stop() {
  return Guarded(__func__, [] { return CTessarinLibrary::Instance().Stop(); });
}

KESTO_EXPORT int32_t Tessarin_Create(int32_t* phStream, const RTSPConnectPara* pPara) {
  // Taken outside the lambda, where __func__ still names the export; inside, it would name the
  // lambda's call operator.
  const char* pszName = __func__;
  return Guarded(pszName, [&] {
    // Tested before *pPara is turned into a reference. Create writes the handle only on success,
    // so after any failure the caller's variable keeps its old value.
    if (phStream == nullptr || pPara == nullptr) {
      TESSARIN_LOG_AS(pszName, "Failed.");
      return Tessarin::kResultBadArgument;
    }
    return CTessarinLibrary::Instance().Create(phStream, *pPara);
  });
}

KESTO_EXPORT int32_t Tessarin_StreamCB(int32_t hStream, StreamMediaCallBack pfnCallBack,
                                       void* pUserData) {
  const char* pszName = __func__;
  return Guarded(pszName, [&] {
    int32_t nResult = Tessarin::kResultOk;
    // Find sets nResult either way, so a bad handle's code is returned without another branch. The
    // shared pointer keeps the stream alive during the registration, even if another thread
    // destroys the handle meanwhile.
    auto pStream = CTessarinLibrary::Instance().Find(hStream, nResult);
    if (pStream) pStream->SetFrameCallBack(pfnCallBack, pUserData);
    return nResult;
  });
}

KESTO_EXPORT int32_t Tessarin_EventCB(int32_t hStream, EventCallBack pfnCallBack,
                                      void* pUserData) {
  const char* pszName = __func__;
  return Guarded(pszName, [&] {
    int32_t nResult = Tessarin::kResultOk;
    auto pStream = CTessarinLibrary::Instance().Find(hStream, nResult);
    // Callback and user data are handed over in one call and are not checked here, so a null
    // callback reaches the stream as it is.
    if (pStream) pStream->SetEventCallBack(pfnCallBack, pUserData);
    return nResult;
  });
}

KESTO_EXPORT int32_t Tessarin_Control(int32_t hStream, int32_t nCommand) {
  const char* pszName = __func__;
  return Guarded(pszName, [&] {
    int32_t nResult = Tessarin::kResultOk;
    auto pStream = CTessarinLibrary::Instance().Find(hStream, nResult);
    // A handle that is not open returns here, so the log line below appears only for commands that
    // reached a stream.
    if (!pStream) return nResult;
    nResult = pStream->Control(nCommand);
    TESSARIN_LOG_AS(pszName, "stream %d control %d: %d.", hStream, nCommand, nResult);
    return nResult;
  });
}

KESTO_EXPORT int32_t Tessarin_Destroy(int32_t hStream) {
  const char* pszName = __func__;
  return Guarded(pszName, [&] { return CTessarinLibrary::Instance().Destroy(hStream); });
}

KESTO_EXPORT int32_t Tessarin_SetProtocolInterface(IProtocol* pProtocol) {
  const char* pszName = __func__;
  return Guarded(pszName, [&] {
    // Does not depend on Tessarin_Start: the pointer is stored whether or not the library runs.
    CTessarinLibrary::Instance().SetProtocolInterface(pProtocol);
    return Tessarin::kResultOk;
  });
}

// Answers one number per index and writes it only on success. None of the attributes needs a
// started library: the timeouts are static members of CRtspStream, and the stream count is 0 while
// the table is empty. All returns in the lambda must have the same type, because its return type
// is deduced from them.
KESTO_EXPORT int32_t RTSP_GetAttribute(uint32_t dwIndex, uint32_t* pdwValue) {
  const char* pszName = __func__;
  return Guarded(pszName, [&] {
    if (pdwValue == nullptr) {
      TESSARIN_LOG_AS(pszName, "Failed.");
      return Tessarin::kResultBadArgument;
    }
    switch (dwIndex) {
      case Tessarin::kAttributeOpenTimeoutMs:
        *pdwValue = static_cast<uint32_t>(CRtspStream::kOpenTimeoutMs);
        return Tessarin::kResultOk;
      case Tessarin::kAttributeReadTimeoutMs:
        *pdwValue = static_cast<uint32_t>(CRtspStream::kReadTimeoutMs);
        return Tessarin::kResultOk;
      case Tessarin::kAttributeReconnectIntervalMs:
        *pdwValue = static_cast<uint32_t>(CRtspStream::kReconnectIntervalMs);
        return Tessarin::kResultOk;
      // The count is a snapshot taken under the library's lock. It includes streams that are still
      // opening, since Create fills the slot before the open.
      case Tessarin::kAttributeOpenStreams:
        *pdwValue = CTessarinLibrary::Instance().OpenStreams();
        return Tessarin::kResultOk;
      case Tessarin::kAttributeVersion:
        *pdwValue = 0x00010000;  // 1.0
        return Tessarin::kResultOk;
      default:
        TESSARIN_LOG_AS(pszName, "unknown attribute %u.", dwIndex);
        return Tessarin::kResultBadArgument;
    }
  });
}
