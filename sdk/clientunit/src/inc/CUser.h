#pragma once

// The logged-in user of one client: the command session it logged in on, the name and password
// kept for a re-login after a reconnection (never logged, wiped at a reset), the device's feature
// versions from the login answer, the heartbeat counter and the forced-logout mark.
//
// Login is the challenge-response exchange: the device hands out a challenge word, the client
// answers with the challenge word plus one and a random value, enciphered under the password,
// and the device proves that it knows the password by answering with the random value plus one.
// Login, Logout and QueryStreamMediaLinkID run on the caller's thread and wait for the answers
// for at most the reply time-out; the heartbeat counter is also touched by the connection's
// select-loop thread.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "FunctionManager.h"
#include "ICommandSession.h"
#include "IUser.h"

namespace ApplicationLayer {

class CUser : public IUser {
 public:
  static constexpr uint32_t kTextSize = 32;
  static constexpr uint32_t kFeatureCount = FunctionManager::kFeatureCount;
  // The device entries a login fills.
  static constexpr uint32_t kLoginFeatureCount = 28;
  static constexpr uint32_t kMaxLinkIDs = 256;
  // The feature index of event subscriptions.
  static constexpr uint32_t kFeatureEventNotice = 15;

  CUser();
  ~CUser() override;
  CUser(const CUser&) = delete;
  CUser& operator=(const CUser&) = delete;

  // 0 logged in; 4 for a null argument; the call's failure (9 no answer in time); 28 private
  // service not started; 21 to 27 or another device code for a refusal; 1 when the device's
  // proof is wrong.
  int Login(NWCommunicationEngine::ICommandSession* pSession, const char* pszUserName,
            const char* pszPassword);
  // 0; 1 without a session; the call's failure; the device's non-zero verdict.
  int Logout();
  // 0 with the session of the last login; 1 when none.
  int GetSession(NWCommunicationEngine::ICommandSession*& pSession);
  // Logs in again on a new session with the kept name and password.
  int Recover(NWCommunicationEngine::ICommandSession* pSession);
  // Compares the library's version of a feature with the device's: 0 equal, 10 the library's is
  // lower, 11 higher (both logged); 4 for an index of 32 or more.
  int VersionCheck(uint32_t dwIndex);
  // The device's version of a feature; 1 for an index of 32 or more.
  int GetFuncVersion(uint32_t dwIndex, tagFunctionVersion& stVersion);
  // Asks the device for the link ids of a media type: values[0] = their number, values[1..] the
  // ids (none copied when the device names more than 255). 0; the call's failure; 1 when refused.
  int QueryStreamMediaLinkID(uint32_t dwMediaType, uint32_t (&adwValues)[kMaxLinkIDs]);

  // IUser.
  int AddHeartBeat() override;
  int GetHeartBeat(uint32_t& dwCount) override;
  int ResetHeartBeat() override;
  int SetDeleteUserForce() override;
  int GetDeleteUserForce(uint32_t& dwFlag) override;
  IUser* GetObject() override { return this; }

  // Forgets the session, the name, the password and the device's versions; the heartbeat
  // counter is 1 again and the forced-logout mark cleared.
  void Reset();

 private:
  // The session a handle of the library lives on: the user handle is its user data.
  static uint32_t SessionHandle(NWCommunicationEngine::ICommandSession* pSession);

  std::atomic<NWCommunicationEngine::ICommandSession*> m_pSession{nullptr};
  char m_acUserName[kTextSize] = {};
  char m_acPassword[kTextSize] = {};
  std::mutex m_lockVersions;
  tagFunctionVersion m_astDeviceVersion[kFeatureCount] = {};
  std::mutex m_lockHeartBeat;
  uint32_t m_dwHeartBeat = 1;
  std::atomic<uint32_t> m_dwDeleteUserForce{0};
};

}  // namespace ApplicationLayer
