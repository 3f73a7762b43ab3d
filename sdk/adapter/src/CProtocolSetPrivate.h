#pragma once

// The private protocol set: libKestoClientUnit.so, every operation bound to "KestoClient_" and
// its name, except DeviceProbeExStart, bound to "KestoClient_DeviceProbeStart" (the library has
// no extended start; a start while its probes run changes nothing, so the adapter's three starts
// in a row start them once). RegisterDetectOver has no entry and answers 0. A library without
// the second form of the configuration functions is served through the first form.

#include "CBoundProtocolSet.h"

namespace Adapter_ProtocolSet {

class CProtocolSetPrivate final : public CBoundProtocolSet {
 public:
  CProtocolSetPrivate() : CBoundProtocolSet("KestoClient_") {}

  int32_t SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) override;
  int32_t GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) override;
  int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack) override;

 protected:
  std::string ExportName(const char* pszOperation) const override;
};

}  // namespace Adapter_ProtocolSet
