#pragma once

// The ONVIF requests that both the configuration reads and the writes send (ConfigReads.cpp),
// over the generated bindings: included only by ConfigReads.cpp and ConfigWrites.cpp, the two
// files of the configuration that parse the generated headers.

#include <vector>

#include "ConfigCall.h"
#include "soapH.h"

namespace CommandInfo {

// tds:GetNetworkInterfaces. 0, or 1 (logged).
int GetInterfaces(tagConfigCall& call, std::vector<tt__NetworkInterface*>& vecInterfaces);

// trt:GetVideoEncoderConfiguration of a configuration token, logged with the label
// "trt__GetVideoEncoderConfiguration" first. A failure is logged with its SOAP error, and with
// "Failed" under the function name given. 0, or 1.
int GetEncoder(tagConfigCall& call, const char* pszToken,
               _trt__GetVideoEncoderConfigurationResponse& stAnswer, const char* pszFailedAs);

// timg:GetOptions and timg:GetImagingSettings of a video source. 0, or 1 (logged).
int GetImaging(tagConfigCall& call, const char* pszVideoSource, _timg__GetOptionsResponse& stOptions,
               _timg__GetImagingSettingsResponse& stSettings);

}  // namespace CommandInfo
