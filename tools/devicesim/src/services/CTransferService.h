#pragma once

// The device's side of the transfers on the command connection: transparent channels, logo
// uploads, file uploads and downloads, voice sessions and stream transfers are created and
// released here, each under a media session identifier of the device's CTransferStore, which
// their media connections then use.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "CMediaPacketProxy.h"
#include "CTransferStore.h"
#include "IDeviceService.h"

namespace DeviceSim {

class CTransferMediaConnection;

class CTransferService : public IDeviceService {
 public:
  CTransferService();
  ~CTransferService() override;
  const char* Name() const override { return "transfer"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;

  // A new session of the store under a fresh identifier of the media port, whose media connection
  // the port then hands to this service. The identifier, or 0 with the refusal.
  uint32_t OpenSession(CVirtualDevice& cDevice, CTransferStore::tagSession stSession,
                       uint32_t& dwRefusal);
  // Releases a session and ends its media connection. False when there is no such session.
  bool ReleaseSession(CVirtualDevice& cDevice, uint32_t dwFlag);

 private:
  CTransferStore m_cStore;
  // The device's own descriptor factories: the device runs without the library started.
  NWCommunicationEngine::CMediaPacketProxy m_cProxy;
  CVirtualDevice* m_pDevice = nullptr;
  std::mutex m_lockConnections;
  std::map<uint32_t, std::unique_ptr<CTransferMediaConnection>> m_mapConnections;
};

}  // namespace DeviceSim
