#pragma once

// The virtual device's media service (trt): profiles (all, or one by token), stream URIs, and the
// video encoder and video source configurations with their options, over the device's state.

#include "soapMediaBindingService.h"

namespace DeviceSim {

class CMediaService final : public MediaBindingService {
 public:
  explicit CMediaService(struct soap* pSoap) : MediaBindingService(pSoap) {}

  int GetProfiles(_trt__GetProfiles* pRequest, _trt__GetProfilesResponse& stAnswer) override;
  int GetProfile(_trt__GetProfile* pRequest, _trt__GetProfileResponse& stAnswer) override;
  int GetStreamUri(_trt__GetStreamUri* pRequest, _trt__GetStreamUriResponse& stAnswer) override;
  int GetVideoEncoderConfiguration(_trt__GetVideoEncoderConfiguration* pRequest,
                                   _trt__GetVideoEncoderConfigurationResponse& stAnswer) override;
  int SetVideoEncoderConfiguration(_trt__SetVideoEncoderConfiguration* pRequest,
                                   _trt__SetVideoEncoderConfigurationResponse& stAnswer) override;
  int GetVideoEncoderConfigurationOptions(
      _trt__GetVideoEncoderConfigurationOptions* pRequest,
      _trt__GetVideoEncoderConfigurationOptionsResponse& stAnswer) override;
  int GetVideoSources(_trt__GetVideoSources* pRequest,
                      _trt__GetVideoSourcesResponse& stAnswer) override;
  int GetVideoSourceConfigurations(_trt__GetVideoSourceConfigurations* pRequest,
                                   _trt__GetVideoSourceConfigurationsResponse& stAnswer) override;
  int SetVideoSourceConfiguration(_trt__SetVideoSourceConfiguration* pRequest,
                                  _trt__SetVideoSourceConfigurationResponse& stAnswer) override;
};

}  // namespace DeviceSim
