#pragma once

// The probe of the classic protocol: a TCP connection to the device, the 5 bytes of a classic
// video-input query (a header announcing a 1-byte body, and that byte), and one receive: a device
// that answers with the classic reply header 01 00 02 00 speaks the classic protocol. Cancel ends
// a wait under way by shutting the socket down.

#include "CProbeSDKBase.h"

namespace ApplicationLayer {

class CProbeClassicSDK : public CProbeSDKBase {
 public:
  explicit CProbeClassicSDK(IProbeSDKVersionEvent* pOwner = nullptr) : CProbeSDKBase(pOwner) {}
  ~CProbeClassicSDK() override;

  void Cancel() override;

 protected:
  // 0 whether or not the device answered (the result says which); the connect's code.
  int ImplProbe() override;

 private:
  int m_hSocket = -1;
};

}  // namespace ApplicationLayer
