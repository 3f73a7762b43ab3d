/*
 * Owns the logged-in devices under numeric ids and admits no second one while the first is there.
 * AddDevice stores a device only after its login succeeded; LogoutDevice and LogoutAll take
 * devices out of the map first and end them afterwards. m_lock guards the map and the factory but
 * is not held during logins and logouts, so a waiting device call does not block GetDevice or
 * Count.
 */
#include "DeviceManager.h"

#include "DVSADevice.h"
#include "DebugLogMessage.h"

namespace NvrShell {

DeviceManager& DeviceManager::Instance() {
  // Never destroyed: the module logs the devices out at its shutdown, while the unit still runs.
  static DeviceManager* pInstance = new DeviceManager();
  return *pInstance;
}

void DeviceManager::SetDeviceFactory(DeviceFactory fnFactory) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fnFactory = std::move(fnFactory);
}

// Returns the new id, 0 with nError set when the login failed, or -1 when a device is already
// there. The early -1 leaves nError untouched, so the caller must set it to zero beforehand.
int32_t DeviceManager::AddDevice(const std::string& strAddress, const std::string& strUser,
                                 const std::string& strPassword, int32_t nPort, int32_t& nError) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_mapDevices.empty()) return -1;
  }
  DeviceFactory fnFactory;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    fnFactory = m_fnFactory;
  }
  std::unique_ptr<NCL::DVSADevice> pDevice =
      fnFactory ? fnFactory(strAddress) : std::make_unique<NCL::DVSADevice>(strAddress);
  nError = pDevice->Login(strUser, strPassword, nPort);
  if (nError != 0) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  // Checked again because the lock was free during the login and another thread may have stored
  // its device. The guard is declared after pDevice, so the lock is released before the refused
  // device is destroyed.
  if (!m_mapDevices.empty()) return -1;
  int32_t nId = 1;
  while (m_mapDevices.count(nId) != 0) ++nId;
  NVR_DEBUG_LOG << "[DeviceManager] loggined device " << strAddress << " with id " << nId;
  m_mapDevices.emplace(nId, std::move(pDevice));
  return nId;
}

// The map keeps ownership; the pointer is valid only until LogoutDevice or LogoutAll removes the
// device.
NCL::DVSADevice* DeviceManager::GetDevice(int32_t nId) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto it = m_mapDevices.find(nId);
  return it == m_mapDevices.end() ? nullptr : it->second.get();
}

void DeviceManager::LogoutDevice(int32_t nId) {
  std::unique_ptr<NCL::DVSADevice> pDevice;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_mapDevices.find(nId);
    if (it == m_mapDevices.end()) return;
    pDevice = std::move(it->second);
    m_mapDevices.erase(it);
  }
  NVR_DEBUG_LOG << "[DeviceManager] to logout device " << nId;
  pDevice.reset();
  NVR_DEBUG_LOG << "[DeviceManager] logout device " << nId;
}

bool DeviceManager::LogoutAll() {
  std::map<int32_t, std::unique_ptr<NCL::DVSADevice>> mapDevices;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Other threads see an empty map from here on, while the devices are logged out from the local
    // one.
    mapDevices.swap(m_mapDevices);
  }
  NVR_DEBUG_LOG << "[DeviceManager] logined device count " << mapDevices.size();
  for (auto& [nId, pDevice] : mapDevices) {
    pDevice->Logout();
    NVR_DEBUG_LOG << "[DeviceManager] to delete one device";
    pDevice.reset();
  }
  return true;
}

std::size_t DeviceManager::Count() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_mapDevices.size();
}

}  // namespace NvrShell
