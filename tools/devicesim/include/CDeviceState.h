#pragma once

// Everything a virtual device knows, behind one lock: its settings and users, the feature
// versions it reports at login, one record per open command connection (challenge, login, event
// subscription, heartbeat answers) and its configuration blocks (whose store has a lock of its
// own). Services read and change it from the connections' threads; tests from theirs.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CDeviceConfigStore.h"
#include "FunctionManager.h"
#include "tagDeviceSettings.h"

namespace DeviceSim {

class CDeviceState {
 public:
  static constexpr uint32_t kFeatureCount = ApplicationLayer::FunctionManager::kFeatureCount;

  struct tagSession {
    bool bChallengeIssued = false;
    uint32_t dwChallenge = 0;
    bool bLoggedIn = false;
    std::string strUser;
    uint32_t dwEventMask = 0;
    uint32_t dwHeartBeatAnswers = 0;
    uint32_t dwForcedLogoutAnswers = 0;
    // Close the connection once the client answered a forced logout.
    bool bCloseAfterForcedLogout = false;
  };

  explicit CDeviceState(const tagDeviceSettings& stSettings);

  const tagDeviceSettings& Settings() const { return m_stSettings; }

  // The password of a user; false when there is no such user.
  bool FindPassword(const std::string& strUser, std::string& strPassword) const;
  void SetUser(const std::string& strUser, const std::string& strPassword);
  void RemoveUser(const std::string& strUser);

  // The version of a feature the device reports at login (the library's own by default).
  ApplicationLayer::tagFunctionVersion FeatureVersion(uint32_t dwIndex) const;
  void SetFeatureVersion(uint32_t dwIndex, uint32_t dwMajor, uint32_t dwMinor,
                         uint32_t dwRevision);

  void OpenSession(uint32_t dwIndex);
  // Waits until the session is open: a connection's first request can be handled on its own
  // thread before the listening thread has opened its record. False after the time-out (the
  // request came on a connection that is closing).
  bool WaitSessionOpen(uint32_t dwIndex, uint32_t dwTimeoutMs);
  void CloseSession(uint32_t dwIndex);
  // A copy of a session's record; false when the session is not open.
  bool GetSession(uint32_t dwIndex, tagSession& stSession) const;
  // Changes a session's record under the lock; false when the session is not open.
  bool UpdateSession(uint32_t dwIndex, const std::function<void(tagSession&)>& fnChange);
  std::vector<uint32_t> LoggedInSessions() const;
  uint32_t LoggedInCount() const;

  CDeviceConfigStore& ConfigStore() { return m_cConfigStore; }

 private:
  const tagDeviceSettings m_stSettings;
  mutable std::mutex m_lock;
  std::condition_variable m_cvOpened;
  std::map<std::string, std::string> m_mapUsers;
  ApplicationLayer::tagFunctionVersion m_astFeature[kFeatureCount] = {};
  std::map<uint32_t, tagSession> m_mapSessions;
  CDeviceConfigStore m_cConfigStore;
};

}  // namespace DeviceSim
