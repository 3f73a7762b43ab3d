#pragma once

// The process-wide registry of camera sessions, one per device id (without regard to case) and
// channel. Sessions are shared: whoever finds one holds it for as long as it uses it, so a session
// taken out of the registry is freed only after its last user let go.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AddressRecord.h"
#include "WmPhoneCam.h"

namespace LumiraView {

class WmPhoneManageService {
 public:
  // Made on first use; its sessions are freed at process exit.
  static WmPhoneManageService& instance();

  std::shared_ptr<WmPhoneCam> find(const std::string& strDeviceId, int32_t iChannel);
  // Appends a session for the login's device id and the channel unless one exists. False (and
  // nothing added) when a text does not fit the connection record: such inputs are refused.
  bool add(int32_t iChannel, const Technic::DeviceLoginRecord& login, const std::string* pToken);
  void remove(const std::string& strDeviceId, int32_t iChannel);
  bool attach(const std::string& strDeviceId, int32_t iChannel, WmConsumerInterface* pConsumer);
  // Drops every session (the exit clean-up; test fixtures call it between cases).
  void removeAll();
  std::size_t sessionCount();

 private:
  WmPhoneManageService() = default;

  std::mutex m_lock;
  std::vector<std::shared_ptr<WmPhoneCam>> m_vecSessions;
};

// The session login of a login record, the channel and an optional token.
CameraSessionLogin sessionLogin(int32_t iChannel, const Technic::DeviceLoginRecord& login,
                                const std::string* pToken);

}  // namespace LumiraView
