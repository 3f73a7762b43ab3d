#pragma once

// The probe of the library's own protocol: a command connection to the device and the login
// challenge request; any answer in time means the device speaks this protocol. Cancel ends a
// wait under way by closing the connection.

#include "CCommandClient.h"
#include "CProbeSDKBase.h"

namespace ApplicationLayer {

class CProbeNewbornSDK : public CProbeSDKBase {
 public:
  explicit CProbeNewbornSDK(IProbeSDKVersionEvent* pOwner = nullptr) : CProbeSDKBase(pOwner) {}
  ~CProbeNewbornSDK() override;

  void Cancel() override;

 protected:
  // 0 after an answer (the device found) or none; the connect's code when it failed.
  int ImplProbe() override;

 private:
  bool m_bConnected = false;
  NWCommunicationEngine::CCommandClient m_cClient;
};

}  // namespace ApplicationLayer
