#pragma once

// The P2P manager's wrapper of the library's client handle (0 = none). Each operation returns the
// library's result; start and addGID answer -1 without calling the library when the handle is 0,
// the others hand the library the handle they have.

#include <atomic>
#include <cstdint>
#include <string>

#include "VexoCClient.h"

namespace Orvane {

class VexoClient {
 public:
  // Creates the library's client with the client table and no listener.
  VexoClient();
  ~VexoClient();
  VexoClient(const VexoClient&) = delete;
  VexoClient& operator=(const VexoClient&) = delete;

  VexoCHandle handle() const { return m_hClient.load(); }
  int32_t init(const std::string& strValue1, const std::string& strValue2,
               const std::string& strValue3, int32_t nValue4, int32_t nValue5);
  int32_t setStatusChangedListener(void* pListener);
  int32_t setStatusAutoUpdate(int32_t nOn);
  int32_t start();
  int32_t addGID(const std::string& strDeviceId);
  int32_t setLocalIP(uint32_t dwAccessCode, const std::string& strAddress);
  // Takes the handle out and releases the library's client.
  void release();

 private:
  std::atomic<VexoCHandle> m_hClient{0};
};

}  // namespace Orvane
