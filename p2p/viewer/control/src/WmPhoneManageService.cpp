/*
 * Keeps the process-wide list of camera sessions, one for each device id and channel. A caller
 * adds a session from a login record, then finds it or attaches a consumer to it. Sessions are
 * shared pointers, so one that is removed lives on until its last holder lets go. A single mutex
 * guards the list and is released before a consumer is attached.
 */
#include "WmPhoneManageService.h"

namespace LumiraView {

WmPhoneManageService& WmPhoneManageService::instance() {
  // A function-local static: made once on first use, destroyed (with every session) at exit.
  static WmPhoneManageService service;
  return service;
}

// A null token pointer means no token, while a pointer to an empty string still marks the session
// as having one.
CameraSessionLogin sessionLogin(int32_t iChannel, const Technic::DeviceLoginRecord& login,
                                const std::string* pToken) {
  CameraSessionLogin session;
  session.strDeviceId = login.szDeviceId;
  session.iChannel = iChannel;
  session.strUserName = login.szUser;
  session.strPassword = login.szPassword;
  session.strServerAddress = login.server.szAddress;
  session.wPort = login.server.wPort;
  if (pToken != nullptr) {
    session.bHasToken = true;
    session.strToken = *pToken;
  }
  return session;
}

std::shared_ptr<WmPhoneCam> WmPhoneManageService::find(const std::string& strDeviceId, int32_t iChannel) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const auto& pSession : m_vecSessions)
    if (pSession->matches(strDeviceId, iChannel)) return pSession;
  return nullptr;
}

// Also returns true when the session already exists. That session keeps its old login and token,
// so new credentials take effect only after remove.
bool WmPhoneManageService::add(int32_t iChannel, const Technic::DeviceLoginRecord& login,
                               const std::string* pToken) {
  CameraSessionLogin session = sessionLogin(iChannel, login, pToken);
  if (!WmPhoneCam::fitsConnectionRecord(session)) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  for (const auto& pSession : m_vecSessions)
    if (pSession->matches(session.strDeviceId, iChannel)) return true;
  m_vecSessions.push_back(std::make_shared<WmPhoneCam>(session));
  return true;
}

void WmPhoneManageService::remove(const std::string& strDeviceId, int32_t iChannel) {
  std::shared_ptr<WmPhoneCam> pRemoved;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_vecSessions.begin(); it != m_vecSessions.end(); ++it) {
      if ((*it)->matches(strDeviceId, iChannel)) {
        pRemoved = *it;
        m_vecSessions.erase(it);
        break;
      }
    }
  }
  // The session (and its device threads) may be freed here, outside the registry lock.
}

// The shared pointer keeps the session alive during the attach even if another thread removes it
// from the list.
bool WmPhoneManageService::attach(const std::string& strDeviceId, int32_t iChannel, WmConsumerInterface* pConsumer) {
  std::shared_ptr<WmPhoneCam> pSession = find(strDeviceId, iChannel);
  return pSession != nullptr && pSession->attach(pConsumer);
}

// The swap empties the list under the lock; the sessions are let go when the local vector ends,
// after the unlock.
void WmPhoneManageService::removeAll() {
  std::vector<std::shared_ptr<WmPhoneCam>> vecSessions;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    vecSessions.swap(m_vecSessions);
  }
}

std::size_t WmPhoneManageService::sessionCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_vecSessions.size();
}

}  // namespace LumiraView
