#pragma once

// Runs one ONVIF call on a prepared context; when the device answers HTTP 401, once more with HTTP
// Digest authentication (gSOAP's httpda) and the login of the context's security record. The
// password is never sent as HTTP Basic authentication. A call refused because the device's clock
// moved since the session read it (CContextPlugin::ClockMoved) goes once more with a token on the
// new time. SOAP_OK or gSOAP's error.

#include "CContextPlugin.h"
#include "OnvifHeaderRecord.h"
#include "httpda.h"
#include "stdsoap2.h"

namespace SoapStack {

template <typename TCall>
int CallWithHttpDigest(struct soap* pSoap, TCall call) {
  CContextPlugin* pPlugin = CContextPlugin::Of(pSoap);
  bool bClockChecked = false;
  auto callOnTheDevicesClock = [&] {
    int nResult = call();
    if (nResult != SOAP_OK && nResult != 401 && !bClockChecked && pPlugin != nullptr) {
      bClockChecked = true;
      if (pPlugin->ClockMoved(pSoap)) nResult = call();
    }
    return nResult;
  };
  int nError = callOnTheDevicesClock();
  if (nError != 401) return nError;
  const OnvifHeaderRecord* pRecord = pPlugin != nullptr ? pPlugin->Record() : nullptr;
  if (pRecord == nullptr || pSoap->authrealm == nullptr) return nError;
  http_da_info stInfo;
  http_da_save(pSoap, &stInfo, pSoap->authrealm, pRecord->m_pszUserName, pRecord->m_pszPassword);
  nError = callOnTheDevicesClock();
  http_da_release(pSoap, &stInfo);
  return nError;
}

}  // namespace SoapStack
