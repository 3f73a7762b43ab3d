#pragma once

// What device management asks of the protocol adapter: the Brevan_ functions it calls, one
// method each, with the same arguments and results (ClientResult: 0 success, 3 a handle that is
// not open, ...). CBrevanDeviceAdapter calls the adapter itself; tests put a scripted adapter in
// its place. Every method may be called from any thread; the discovery, detect-over and upload
// callbacks come on the libraries' threads.

#include <cstdint>

#include "Brevan.h"

namespace Orvane {

class IDeviceAdapter {
 public:
  virtual ~IDeviceAdapter() = default;

  virtual int32_t UserLogin(int32_t* phUser, int32_t nProtocol, const UserLoginPara* pPara) = 0;
  virtual int32_t UserLogout(int32_t hUser) = 0;
  virtual int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) = 0;
  virtual int32_t GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) = 0;
  virtual int32_t SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) = 0;

  virtual int32_t DeviceProbeExStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack) = 0;
  virtual int32_t DeviceProbeExStart2(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack) = 0;
  virtual int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack) = 0;
  virtual int32_t DeviceProbeStop() = 0;
  virtual int32_t DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                             const DeviceProbeInfo* pInfo) = 0;

  virtual int32_t FileUploadConnect(int32_t* phUpload, int32_t hUser, const FileUploadPara* pPara) = 0;
  virtual int32_t FileUploadCB(int32_t hUpload, FileUploadCallBack pfnCallBack, void* pUser) = 0;
  virtual int32_t FileUploadControl(int32_t hUpload, int32_t nCommand) = 0;
  virtual int32_t FileUploadDisconnect(int32_t hUpload) = 0;
};

}  // namespace Orvane
