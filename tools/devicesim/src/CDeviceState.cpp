/*
 * Keeps what a simulated device remembers between requests: its users, feature versions, open
 * connections and the state that remote commands change. Requests and connection threads share it,
 * so the methods work under one mutex and hand out copies, not references. A connection's record
 * exists from OpenSession to CloseSession, and a request that arrives before the record can wait
 * for it with WaitSessionOpen.
 */
#include "CDeviceState.h"

#include <chrono>

namespace DeviceSim {

CDeviceState::CDeviceState(const tagDeviceSettings& stSettings)
    : m_stSettings(stSettings), m_cConfigStore(stSettings.dwConfigVersion) {
  // When a name occurs twice in the settings, the later password wins.
  for (const tagDeviceUser& stUser : stSettings.vecUsers)
    m_mapUsers[stUser.strName] = stUser.strPassword;
  ApplicationLayer::FunctionManager cLibrary;
  // The versions must be set before they are read; the device then starts with the library's own,
  // until SetFeatureVersion changes one.
  cLibrary.SetLibraryVersions();
  for (uint32_t i = 0; i < kFeatureCount; ++i) cLibrary.GetVersion(i, m_astFeature[i]);
}

bool CDeviceState::FindPassword(const std::string& strUser, std::string& strPassword) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapUsers.find(strUser);
  if (it == m_mapUsers.end()) return false;
  strPassword = it->second;
  return true;
}

void CDeviceState::SetUser(const std::string& strUser, const std::string& strPassword) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapUsers[strUser] = strPassword;
}

void CDeviceState::RemoveUser(const std::string& strUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapUsers.erase(strUser);
}

// Applies only the differences from the previous block, so users changed by other means survive.
// The first call just remembers its block. If that was {a:1, b:2} and the next is {a:1, c:3}, b is
// erased, c is added, and a keeps even a password that SetUser gave it meanwhile.
void CDeviceState::FollowUserBlock(const std::map<std::string, std::string>& mapAccounts) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bBlockAccountsKnown) {
    for (const auto& [strName, strPassword] : m_mapBlockAccounts)
      if (mapAccounts.count(strName) == 0) m_mapUsers.erase(strName);
    for (const auto& [strName, strPassword] : mapAccounts) {
      auto it = m_mapBlockAccounts.find(strName);
      if (it == m_mapBlockAccounts.end() || it->second != strPassword) m_mapUsers[strName] = strPassword;
    }
  }
  m_mapBlockAccounts = mapAccounts;
  m_bBlockAccountsKnown = true;
}

ApplicationLayer::tagFunctionVersion CDeviceState::FeatureVersion(uint32_t dwIndex) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return dwIndex < kFeatureCount ? m_astFeature[dwIndex] : ApplicationLayer::tagFunctionVersion{};
}

void CDeviceState::SetFeatureVersion(uint32_t dwIndex, uint32_t dwMajor, uint32_t dwMinor,
                                     uint32_t dwRevision) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (dwIndex < kFeatureCount) m_astFeature[dwIndex] = {dwMajor, dwMinor, dwRevision, 0};
}

void CDeviceState::OpenSession(uint32_t dwIndex) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    tagSession stSession;
    // A fresh record replaces any old one at this index, so no login carries over; the serial
    // tells connections that reuse an index apart.
    stSession.dwOpenSerial = ++m_dwSessionsOpened;
    m_mapSessions[dwIndex] = stSession;
  }
  // Waiters may be waiting for different indexes, so all are woken.
  m_cvOpened.notify_all();
}

bool CDeviceState::WaitSessionOpen(uint32_t dwIndex, uint32_t dwTimeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  // Returns at once if the record exists; otherwise the mutex is released while waiting, so that
  // OpenSession can get in.
  return m_cvOpened.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                             [&] { return m_mapSessions.count(dwIndex) != 0; });
}

void CDeviceState::CloseSession(uint32_t dwIndex) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapSessions.erase(dwIndex);
}

bool CDeviceState::GetSession(uint32_t dwIndex, tagSession& stSession) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwIndex);
  if (it == m_mapSessions.end()) return false;
  stSession = it->second;
  return true;
}

bool CDeviceState::UpdateSession(uint32_t dwIndex,
                                 const std::function<void(tagSession&)>& fnChange) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSessions.find(dwIndex);
  if (it == m_mapSessions.end()) return false;
  // The callback runs with the mutex held and must not call this object's locking methods, or it
  // would deadlock.
  fnChange(it->second);
  return true;
}

std::vector<uint32_t> CDeviceState::LoggedInSessions() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<uint32_t> vecSessions;
  for (const auto& [dwIndex, stSession] : m_mapSessions) {
    if (stSession.bLoggedIn) vecSessions.push_back(dwIndex);
  }
  return vecSessions;
}

uint32_t CDeviceState::LoggedInCount() const {
  // Takes no lock here, because LoggedInSessions takes the mutex, which is not recursive.
  return static_cast<uint32_t>(LoggedInSessions().size());
}

// ---- What the remote commands act on ----

CDeviceState::tagRemoteState CDeviceState::RemoteState() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stRemote;
}

void CDeviceState::UpdateRemoteState(const std::function<void(tagRemoteState&)>& fnChange) {
  std::lock_guard<std::mutex> guard(m_lock);
  fnChange(m_stRemote);
}

void CDeviceState::RestoreDefaultUsers() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapUsers.clear();
  for (const tagDeviceUser& stUser : m_stSettings.vecUsers)
    m_mapUsers[stUser.strName] = stUser.strPassword;
}

}  // namespace DeviceSim
