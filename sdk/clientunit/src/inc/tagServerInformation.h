#pragma once

// Where a client's device is: the address as the caller gave it and the three ports. The login
// fills address and command port; the device's login answer fills the three ports.

#include <cstdint>

namespace ApplicationLayer {

struct tagServerInformation {
  static constexpr uint32_t kAddressSize = 256;

  char m_acServerAddress[kAddressSize];  // NUL-terminated
  uint32_t m_dwCommandPort;
  uint32_t m_dwTcpMediaPort;
  uint32_t m_dwRtpPort;
};
static_assert(sizeof(tagServerInformation) == 268, "the server information is 268 bytes");

}  // namespace ApplicationLayer
