#include "CHeartBeatCheck.h"

#include "CClient.h"
#include "CClientManagerClassic.h"
#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

CHeartBeatCheck::CHeartBeatCheck() {
  for (std::atomic<uint32_t>& dwEntry : m_adwUser) dwEntry.store(kFreeEntry);
}

CHeartBeatCheck::~CHeartBeatCheck() {
  if (m_timer.IsRunning()) m_timer.Stop();
}

int CHeartBeatCheck::Start() {
  m_dwTickCount.store(0);
  if (int iResult = m_timer.Start(this, m_dwPeriodMs)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  return 0;
}

int CHeartBeatCheck::Stop() {
  if (int iResult = m_timer.Stop()) {
    SDK_LOG_FAILED();
    return iResult;
  }
  return 0;
}

void CHeartBeatCheck::RunTask() {
  if (m_dwTickCount.fetch_add(1) + 1 <= kTicksPerCheck) return;
  m_dwTickCount.store(0);
  for (uint32_t hUser = 0; hUser < ApplicationLayer::CClientManager::kClientCount; ++hUser) {
    if (m_adwUser[hUser].load() == hUser) CheckUser(hUser);
  }
  for (uint32_t hUser = ApplicationLayer::CClientManager::kClientCount; hUser < kUserCount; ++hUser) {
    if (m_adwUser[hUser].load() == hUser) CheckClassicUser(hUser);
  }
}

void CHeartBeatCheck::CheckClassicUser(uint32_t hUser) {
  ApplicationLayer::CClientClassic* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManagerClassic().Client(
          hUser - ApplicationLayer::CClientManager::kClientCount, pClient) != 0 ||
      pClient == nullptr) {
    m_adwUser[hUser].store(kFreeEntry);
    return;
  }
  int32_t iCount = 0;
  pClient->GetUser().GetHeartBeatCount(iCount);
  if (iCount > 0) {
    pClient->GetUser().ResetHeartBeatCount();
    return;
  }
  NWCommunicationEngine::IBinaryCommandSession* pSession = nullptr;
  pClient->GetUser().GetSession(pSession);
  SdkLog("CHeartBeatCheck::RunTask() p_cClientClassic->SessionDisconnect UserID : %d\n",
         static_cast<int>(hUser));
  // The client raises event 2 itself, unless its connection's own report of the loss came
  // first and raised it then.
  pClient->SessionDisconnect(pSession);
  m_adwUser[hUser].store(kFreeEntry);
}

void CHeartBeatCheck::CheckUser(uint32_t hUser) {
  ApplicationLayer::CClient* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0 ||
      pClient == nullptr) {
    if (pClient == nullptr) SDK_LOG_FAILED();
    m_adwUser[hUser].store(kFreeEntry);
    return;
  }
  uint32_t dwCount = 0;
  pClient->GetUserSession().GetHeartBeat(dwCount);
  if (dwCount > 0) {
    pClient->GetUserSession().ResetHeartBeat();
    return;
  }
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  if (pClient->GetUserSession().GetSession(pSession) != 0 || pSession == nullptr) {
    SDK_LOG_FAILED();
    return;
  }
  SdkLog("CHeartBeatCheck::RunTask() p_cClient->SessionDisconnect UserID : %d\n",
         static_cast<int>(hUser));
  // The client raises event 2 itself, unless its connection's own report of the loss came
  // first and raised it then.
  pClient->SessionDisconnect(pSession);
  m_adwUser[hUser].store(kFreeEntry);
}

int CHeartBeatCheck::AddUser(uint32_t hUser) {
  if (hUser >= kUserCount) {
    SdkLog("CHeartBeatCheck::AddUser Failed UserID : %d\n", static_cast<int>(hUser));
    return 1;
  }
  m_adwUser[hUser].store(hUser);
  return 0;
}

int CHeartBeatCheck::DeleteUser(uint32_t hUser) {
  if (hUser >= kUserCount) {
    SdkLog("CHeartBeatCheck::DeleteUser Failed UserID : %d\n", static_cast<int>(hUser));
    return 1;
  }
  m_adwUser[hUser].store(kFreeEntry);
  return 0;
}

bool CHeartBeatCheck::IsRegistered(uint32_t hUser) const {
  return hUser < kUserCount && m_adwUser[hUser].load() == hUser;
}

}  // namespace ApplicationLayer
