/*
 * Wraps one client handle of the C library. The constructor creates it together with the client
 * listener table, the other methods hand the current value of m_hClient to the matching library
 * call, and release() gives it back. start() and addGID() answer -1 themselves when the handle is
 * 0, while the other calls pass the value on as it is.
 */
#include "VexoClient.h"

#include "VexoListenerTables.h"

namespace Orvane {

VexoClient::VexoClient() {
  VexoCHandle hClient = 0;
  // The listener argument is null here; setStatusChangedListener() supplies one later, and the
  // table's entry skips a null one.
  if (vexo_cclient_create(&hClient, &ClientListenerTable(), nullptr) == 0) m_hClient.store(hClient);
}

VexoClient::~VexoClient() { release(); }

int32_t VexoClient::init(const std::string& strValue1, const std::string& strValue2,
                         const std::string& strValue3, int32_t nValue4, int32_t nValue5) {
  return vexo_cclient_init(handle(), strValue1.c_str(), strValue2.c_str(), strValue3.c_str(), nValue4,
                           nValue5);
}

int32_t VexoClient::setStatusChangedListener(void* pListener) {
  return vexo_cclient_setStatusChangedListener(handle(), pListener);
}

int32_t VexoClient::setStatusAutoUpdate(int32_t nOn) { return vexo_cclient_setStatusAutoUpdate(handle(), nOn); }

int32_t VexoClient::start() {
  const VexoCHandle hClient = handle();
  return hClient == 0 ? -1 : vexo_cclient_start(hClient);
}

int32_t VexoClient::addGID(const std::string& strDeviceId) {
  const VexoCHandle hClient = handle();
  return hClient == 0 ? -1 : vexo_cclient_addGID(hClient, strDeviceId.c_str());
}

int32_t VexoClient::setLocalIP(uint32_t dwAccessCode, const std::string& strAddress) {
  return vexo_cclient_setLocalIP(handle(), dwAccessCode, strAddress.c_str());
}

void VexoClient::release() {
  // The exchange hands the handle to one caller only, so the destructor after an explicit
  // release() finds 0 and does nothing.
  const VexoCHandle hClient = m_hClient.exchange(0);
  if (hClient != 0) vexo_cclient_release(hClient);
}

}  // namespace Orvane
