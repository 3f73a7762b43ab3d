#include "SoapContext.h"

#include "CContextPlugin.h"
#include "httpda.h"
#include "stdsoap2.h"

#include <sys/socket.h>

namespace SoapStack {

bool SetUpContext(struct soap* pSoap) {
  if (pSoap == nullptr) return false;
  soap_set_mode(pSoap, SOAP_C_UTFSTRING);
  // A device that closes its end while a request is still being sent gives a send error, never a
  // SIGPIPE that would end the host program.
  pSoap->socket_flags = MSG_NOSIGNAL;
  return CContextPlugin::Register(pSoap) == SOAP_OK &&
         soap_register_plugin(pSoap, http_da) == SOAP_OK;
}

struct soap* NewContext() {
  struct soap* pSoap = soap_new();
  if (pSoap == nullptr) return nullptr;
  if (!SetUpContext(pSoap)) {
    FreeContext(pSoap);
    return nullptr;
  }
  return pSoap;
}

void SetTimeouts(struct soap* pSoap, int nSendSeconds, int nReceiveSeconds, int nConnectSeconds) {
  pSoap->send_timeout = nSendSeconds;
  pSoap->recv_timeout = nReceiveSeconds;
  pSoap->connect_timeout = nConnectSeconds;
  // The receive time-out bounds each wait for bytes, and the library's plugin (CContextPlugin)
  // holds the whole answer to one receive time-out, so that a device that sends its answer a
  // little at a time and then stops costs the time-out once; gSOAP's transfer time-out bounds the
  // exchange in whole seconds as well.
  pSoap->transfer_timeout = nReceiveSeconds > nSendSeconds ? nReceiveSeconds : nSendSeconds;
}

void EndData(struct soap* pSoap) {
  soap_destroy(pSoap);
  soap_end(pSoap);
}

void FreeContext(struct soap* pSoap) {
  if (pSoap == nullptr) return;
  EndData(pSoap);
  soap_free(pSoap);
}

}  // namespace SoapStack
