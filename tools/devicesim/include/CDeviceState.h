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
#include <set>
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
    uint32_t dwHeartBeatsSent = 0;
    uint32_t dwHeartBeatAnswers = 0;
    uint32_t dwForcedLogoutAnswers = 0;
    // Close the connection once the client answered a forced logout.
    bool bCloseAfterForcedLogout = false;
    // The order in which the command connections opened, from 1: connection indexes are reused,
    // this tells a new connection from the one it replaced.
    uint32_t dwOpenSerial = 0;
  };

  explicit CDeviceState(const tagDeviceSettings& stSettings);

  const tagDeviceSettings& Settings() const { return m_stSettings; }

  // The password of a user; false when there is no such user.
  bool FindPassword(const std::string& strUser, std::string& strPassword) const;
  void SetUser(const std::string& strUser, const std::string& strPassword);
  void RemoveUser(const std::string& strUser);
  // The accounts of the user block (name -> password) after a client's set: an account the block
  // gained or whose password changed there logs in with that password, one it lost no longer
  // logs in. The first call only takes the block as it was seeded.
  void FollowUserBlock(const std::map<std::string, std::string>& mapAccounts);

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
  std::map<std::string, std::string> m_mapBlockAccounts;
  bool m_bBlockAccountsKnown = false;
  ApplicationLayer::tagFunctionVersion m_astFeature[kFeatureCount] = {};
  std::map<uint32_t, tagSession> m_mapSessions;
  uint32_t m_dwSessionsOpened = 0;
  CDeviceConfigStore m_cConfigStore;

  // ---- What the remote commands act on (the remote command service) ----
 public:
  static constexpr uint32_t kDeviceControlCodes = 8;
  static constexpr uint32_t kPanelReserveCount = 3;

  struct tagPtzCommand {
    uint32_t dwChannel = 0;
    uint32_t dwCommand = 0;
    uint32_t adwParam[4] = {};
  };
  struct tagDiskOperation {
    uint32_t dwOperationCode = 0;
    uint32_t dwParam1 = 0;
    uint32_t dwParam2 = 0;
    uint32_t dwParam3 = 0;
  };
  struct tagRemoteState {
    // How often each device control code came (1 reboot, 4 factory settings, 5 test e-mail).
    uint32_t adwDeviceControlCount[kDeviceControlCodes] = {};
    // Key frame requests per channel.
    std::map<uint32_t, uint32_t> mapKeyFrameRequests;
    // Alarm inputs and outputs: how many, and one bit each (1 on / alarmed).
    uint32_t dwAlarmInCount = 4;
    uint32_t dwAlarmInBits = 0;
    uint32_t dwAlarmOutCount = 2;
    uint32_t dwAlarmOutBits = 0;
    // Manual recording: the record type last asked for, per channel.
    std::map<uint32_t, uint32_t> mapManualRecord;
    // Record files locked against overwriting.
    std::set<std::string> setLockedFiles;
    // Pictures taken on request.
    uint32_t dwCaptureCount = 0;
    // Pan/tilt/zoom: the last command and how many came.
    tagPtzCommand stLastPtz;
    uint32_t dwPtzCount = 0;
    // Every accepted pan/tilt/zoom command in the order it came, and the command codes the
    // device refuses (a scripted fault: the command is answered as refused and not kept).
    std::vector<tagPtzCommand> vecPtzHistory;
    std::set<uint32_t> setRefusedPtzCodes;
    // The months with records, as "<channel>:<year-month text>".
    std::set<std::string> setRecordedMonths;
    // Disk operations in the order they came, and the retention time per group type (code 5).
    std::vector<tagDiskOperation> vecDiskOperations;
    std::map<uint32_t, int32_t> mapGroupKeepTime;
    // The result event of the disk operations (class 32): its result word, how long after the
    // reply it comes, or that it never comes.
    struct tagDiskEventScript {
      uint32_t dwResult = 0;
      uint32_t dwDelayMs = 0;
      bool bSent = true;
    } stDiskEvent;
    // The data-size queries: the size answered, and how many more queries are answered "not
    // finished" (2) first.
    uint32_t dwDataSize = 0;
    uint32_t dwDataSizeBusyAnswers = 0;
    uint32_t dwDataSizeQueries = 0;
    // Colour resets: the time section last reset, per channel.
    std::map<uint32_t, uint32_t> mapChromaDefault;
    // The front panel: its status, and the last key with how many came.
    uint32_t dwPanelStatus = 0;
    uint32_t adwPanelReserve[kPanelReserveCount] = {};
    uint32_t dwPanelControl = 0;
    uint32_t dwPanelKeyBoardCode = 0;
    uint32_t adwPanelKeyReserve[kPanelReserveCount] = {};
    uint32_t dwPanelKeyCount = 0;
    // The screen split of the output last set.
    uint32_t dwScreenDev = 0;
    uint32_t dwSplitNum = 0;
    std::string strChanList;
  };

  tagRemoteState RemoteState() const;
  void UpdateRemoteState(const std::function<void(tagRemoteState&)>& fnChange);
  // The factory settings' users: those of the settings the device was made with.
  void RestoreDefaultUsers();

 private:
  tagRemoteState m_stRemote;
};

}  // namespace DeviceSim
