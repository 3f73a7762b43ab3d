#pragma once

// The logged-in devices of the process: at most one, under the id 1. The login form adds it, the
// main view looks it up and logs it out; the module logs out what is left when it shuts down
// (never from a static destructor, which runs after the client interface unit is gone).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace NCL {
class DVSADevice;
}

namespace NvrShell {

class DeviceManager {
 public:
  static DeviceManager& Instance();

  // Makes the device object of a new login (the camera edition makes its own kind); none given:
  // the NVR device.
  using DeviceFactory = std::function<std::unique_ptr<NCL::DVSADevice>(const std::string& strAddress)>;
  void SetDeviceFactory(DeviceFactory fnFactory);

  // -1 when a device is registered already; 0 when the login failed (nError = its result);
  // else the new device's id.
  int32_t AddDevice(const std::string& strAddress, const std::string& strUser,
                    const std::string& strPassword, int32_t nPort, int32_t& nError);
  NCL::DVSADevice* GetDevice(int32_t nId) const;
  // Deletes the device (its destructor logs it out); nothing for an unknown id.
  void LogoutDevice(int32_t nId);
  bool LogoutAll();
  std::size_t Count() const;

 private:
  mutable std::mutex m_lock;
  DeviceFactory m_fnFactory;
  std::map<int32_t, std::unique_ptr<NCL::DVSADevice>> m_mapDevices;
};

}  // namespace NvrShell
