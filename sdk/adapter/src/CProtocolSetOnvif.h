#pragma once

// The ONVIF set: libQWOnvifClient.so, every operation bound to "OnvifClient_" and its name, except
// DeviceProbeExStart, which the library serves with OnvifClient_DeviceProbeStart, and
// RegisterDetectOver, which it exports under that bare name.

#include "CBoundProtocolSet.h"

namespace Adapter_ProtocolSet {

class CProtocolSetOnvif final : public CBoundProtocolSet {
 public:
  CProtocolSetOnvif() : CBoundProtocolSet("OnvifClient_") {}

 protected:
  std::string ExportName(const char* pszOperation) const override;
  void OnOpened() override;
};

}  // namespace Adapter_ProtocolSet
