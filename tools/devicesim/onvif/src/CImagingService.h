#pragma once

// The virtual device's imaging service (timg): the options and settings of each video source.

#include "soapImagingBindingService.h"

namespace DeviceSim {

class CImagingService final : public ImagingBindingService {
 public:
  explicit CImagingService(struct soap* pSoap) : ImagingBindingService(pSoap) {}

  int GetOptions(_timg__GetOptions* pRequest, _timg__GetOptionsResponse& stAnswer) override;
  int GetImagingSettings(_timg__GetImagingSettings* pRequest,
                         _timg__GetImagingSettingsResponse& stAnswer) override;
  int SetImagingSettings(_timg__SetImagingSettings* pRequest,
                         _timg__SetImagingSettingsResponse& stAnswer) override;
};

}  // namespace DeviceSim
