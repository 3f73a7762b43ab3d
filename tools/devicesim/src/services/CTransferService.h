#pragma once

// The device's side of the transfers on the command connection: transparent channels, logo
// uploads, file uploads and downloads, voice sessions and stream transfers are created and
// released here, each under a media session identifier of the device's CTransferStore, which
// their media connections then use.

#include "CTransferStore.h"
#include "IDeviceService.h"

namespace DeviceSim {

class CTransferService : public IDeviceService {
 public:
  ~CTransferService() override;
  const char* Name() const override { return "transfer"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;

 private:
  CTransferStore m_cStore;
  CVirtualDevice* m_pDevice = nullptr;
};

}  // namespace DeviceSim
