/*
 * Forwards each device call of the interface to the Brevan_ function of the same name, with
 * arguments in the same order and the result returned untouched. The class has no fields, so user
 * and upload handles stay with the caller, who passes them in again on later calls.
 */
#pragma once

// The protocol adapter Brevan itself behind IDeviceAdapter.

#include "IDeviceAdapter.h"

namespace Orvane {

class CBrevanDeviceAdapter : public IDeviceAdapter {
 public:
  int32_t UserLogin(int32_t* phUser, int32_t nProtocol, const UserLoginPara* pPara) override {
    return Brevan_UserLogin(phUser, nProtocol, pPara);
  }
  int32_t UserLogout(int32_t hUser) override { return Brevan_UserLogout(hUser); }
  int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override {
    return Brevan_SetConfig(hUser, pBuffer);
  }
  int32_t GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) override {
    return Brevan_GetConfigV2(hUser, pBuffer);
  }
  int32_t SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) override {
    return Brevan_SetConfigV2(hUser, pBuffer);
  }
  // Takes the same parameter types as DeviceProbeExStart2, so forwarding to the wrong one of the
  // two would still compile.
  int32_t DeviceProbeExStart(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack) override {
    return Brevan_DeviceProbeExStart(pPorts, pfnCallBack);
  }
  int32_t DeviceProbeExStart2(const ProbePortRange* pPorts, DeviceProbeCallBack pfnCallBack) override {
    return Brevan_DeviceProbeExStart2(pPorts, pfnCallBack);
  }
  // The registration carries no context pointer, unlike FileUploadCB, so pfnCallBack must reach
  // its receiver some other way.
  int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack) override {
    return Brevan_RegisterDetectOver(pfnCallBack);
  }
  int32_t DeviceProbeStop() override { return Brevan_DeviceProbeStop(); }
  int32_t DeviceProbeSetDeviceConfig(const uint8_t* pbyMacAddress, int32_t nPort,
                                     const DeviceProbeInfo* pInfo) override {
    return Brevan_DeviceProbeSetDeviceConfig(pbyMacAddress, nPort, pInfo);
  }
  // hUser is the login handle, while the three upload calls below take hUpload; both are plain
  // int32_t, so a mix-up compiles.
  int32_t FileUploadConnect(int32_t* phUpload, int32_t hUser, const FileUploadPara* pPara) override {
    return Brevan_FileUploadConnect(phUpload, hUser, pPara);
  }
  int32_t FileUploadCB(int32_t hUpload, FileUploadCallBack pfnCallBack, void* pUser) override {
    return Brevan_FileUploadCB(hUpload, pfnCallBack, pUser);
  }
  int32_t FileUploadControl(int32_t hUpload, int32_t nCommand) override {
    return Brevan_FileUploadControl(hUpload, nCommand);
  }
  int32_t FileUploadDisconnect(int32_t hUpload) override { return Brevan_FileUploadDisconnect(hUpload); }
};

}  // namespace Orvane
