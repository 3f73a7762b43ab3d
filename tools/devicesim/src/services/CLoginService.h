#pragma once

// The device's side of the login: the challenge word (LoginGetFlag), the check of the client's
// enciphered answer against the user's password (UserLogin) with the proof that the device read
// it (the client's random value plus one), the logout, the link id query and the client's answer
// to a forced logout.

#include "IDeviceService.h"

namespace DeviceSim {

class CLoginService : public IDeviceService {
 public:
  const char* Name() const override { return "login"; }
  void RegisterPackets(CDevicePacketTable& table) override;
};

}  // namespace DeviceSim
