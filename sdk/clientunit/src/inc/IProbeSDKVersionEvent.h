#pragma once

// How the two protocol probes report to the probe that runs them: the protocol a device answered
// in, and the end of a probe whether it found one or not.

#include <cstdint>

namespace ApplicationLayer {

class IProbeSDKVersionEvent {
 public:
  enum eProtocol : int32_t { eProtocolNone = 0, eProtocolClassic = 1, eProtocolNewborn = 2 };

  virtual ~IProbeSDKVersionEvent() = default;
  virtual int SetResult(int32_t nProtocol) = 0;
  virtual void ProbeFinished() = 0;
};

}  // namespace ApplicationLayer
