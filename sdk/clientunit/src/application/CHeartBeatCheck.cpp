#include "CHeartBeatCheck.h"

#include "SdkLog.h"

namespace ApplicationLayer {

CHeartBeatCheck::CHeartBeatCheck() {
  for (std::atomic<uint32_t>& dwEntry : m_adwUser) dwEntry.store(kFreeEntry);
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
