// Feeds arbitrary datagrams to the reading of a multicast search's answers (plain text search):
// whatever it takes must fit the record's fields, its endpoint is a "urn:uuid:" or "uuid:" text,
// and the port must be one a URL can name.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CDeviceProbe.h"
#include "FuzzOnvifSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OnvifFuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbyData, std::size_t size) {
  Application::DeviceRecord stDevice;
  std::strcpy(stDevice.m_acAddress, "10.0.0.1");
  stDevice.m_wPort = 3702;
  if (Application::ParseProbeMatch(reinterpret_cast<const char*>(pbyData), size, stDevice) == 0) {
    if (strnlen(stDevice.m_acEndpoint, sizeof stDevice.m_acEndpoint) >=
            sizeof stDevice.m_acEndpoint ||
        strnlen(stDevice.m_acServiceAddress, sizeof stDevice.m_acServiceAddress) >=
            sizeof stDevice.m_acServiceAddress ||
        strnlen(stDevice.m_acAddress, sizeof stDevice.m_acAddress) >= sizeof stDevice.m_acAddress ||
        (std::strncmp(stDevice.m_acEndpoint, "urn:uuid:", 9) != 0 &&
         std::strncmp(stDevice.m_acEndpoint, "uuid:", 5) != 0) ||
        stDevice.m_wPort == 0) {
      std::abort();
    }
    const DeviceProbeInfo stInfo = Application::MakeProbeInfo(stDevice);
    if (strnlen(stInfo.m_szIpAddress, sizeof stInfo.m_szIpAddress) >= sizeof stInfo.m_szIpAddress) {
      std::abort();
    }
  }
  return 0;
}
