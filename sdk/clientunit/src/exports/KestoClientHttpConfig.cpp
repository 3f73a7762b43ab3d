// The ports a device names on its configuration page, read over HTTP before any login.

#include "CDeviceHttpConfigReader.h"
#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "ClientEdition.h"
#include "KestoExport.h"

using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

KESTO_EXPORT int32_t KestoClient_GetDeviceConfigFromHttp(const char* pszAddress,
                                                         DeviceHttpConfig* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (pszAddress == nullptr || pConfig == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    // The fetch is bounded: the connect and then the whole answer each within the connect
    // time-out, so that a server that accepts and never answers cannot hold the caller for ever.
    uint32_t dwTimeoutMs = 0;
    if (CGlobalObject::Instance().AttributeProxy().Get(KESTO_ATTRIBUTE_CONNECT_TIMEOUT,
                                                       dwTimeoutMs) != 0) {
      dwTimeoutMs = Attribute::CAttributeProxy::kDefaultConnectTimeoutMs;
    }
    ApplicationLayer::CDeviceHttpConfigReader cReader;
    int nResult = cReader.Read(pszAddress, *pConfig, dwTimeoutMs,
                               ApplicationLayer::ClientEdition().m_dwHttpConnectTimeoutMs);
    return nResult == 0 ? 0 : frame.Fail(nResult);
  });
}
