#pragma once

// The library's one object per process, built by the first export that runs (a function-local
// static, ended at process exit): the service state, the WS-Discovery searcher, the client and
// stream pools, the adapter's IProtocol and the firmware upload slots.

#include <atomic>

#include "CClientManager.h"
#include "CClientService.h"
#include "CDeviceProbe.h"
#include "CRealStreamManager.h"
#include "CUploadSlotTable.h"

class IProtocol;

namespace Application {

class COnvifGlobalObject {
 public:
  static COnvifGlobalObject& Instance();

  CClientService& Service() { return m_service; }
  CDeviceProbe& DeviceProbe() { return m_deviceProbe; }
  CClientManager& ClientManager() { return m_clientManager; }
  CRealStreamManager& StreamManager() { return m_streamManager; }
  CommandInfo::CUploadSlotTable& UploadSlots() { return m_uploadSlots; }

  // Null until OnvifClient_SetProtocolInterface; a later call replaces it.
  IProtocol* Protocol() const { return m_pProtocol.load(); }
  void SetProtocol(IProtocol* pProtocol) { m_pProtocol = pProtocol; }

  COnvifGlobalObject(const COnvifGlobalObject&) = delete;
  COnvifGlobalObject& operator=(const COnvifGlobalObject&) = delete;

 private:
  COnvifGlobalObject();

  CClientService m_service;
  CDeviceProbe m_deviceProbe;
  CClientManager m_clientManager;
  CRealStreamManager m_streamManager;
  std::atomic<IProtocol*> m_pProtocol{nullptr};
  CommandInfo::CUploadSlotTable m_uploadSlots;
};

}  // namespace Application
