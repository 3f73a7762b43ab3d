#include "CSharedLoginTable.h"

namespace Orvane {

bool CSharedLoginTable::IsSharedType(int32_t nDevType) {
  return nDevType == 53 || nDevType == 86 || nDevType == 87 || nDevType == 88 ||
         (nDevType >= 167 && nDevType <= 172);
}

CSharedLoginTable::eAcquire CSharedLoginTable::AcquireShared(const std::string& strMAC,
                                                             int32_t& hLogin) {
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    tagLogin* pFound = nullptr;
    for (tagLogin& stLogin : m_lstLogins) {
      if (!stLogin.strMAC.empty() && stLogin.strMAC == strMAC) pFound = &stLogin;
    }
    if (pFound == nullptr) {
      tagLogin stPending;
      stPending.strMAC = strMAC;
      stPending.bPending = true;
      m_lstLogins.push_back(stPending);
      return eAcquire::eMustLogin;
    }
    if (!pFound->bPending) {
      ++pFound->nUsers;
      hLogin = pFound->hLogin;
      return eAcquire::eShared;
    }
    m_cvDone.wait(guard);
  }
}

void CSharedLoginTable::CompleteShared(const std::string& strMAC, bool bLoggedIn, int32_t hLogin) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_lstLogins.begin(); it != m_lstLogins.end(); ++it) {
      if (it->bPending && it->strMAC == strMAC) {
        if (bLoggedIn) {
          it->bPending = false;
          it->hLogin = hLogin;
          it->nUsers = 1;
        } else {
          m_lstLogins.erase(it);
        }
        break;
      }
    }
  }
  m_cvDone.notify_all();
}

void CSharedLoginTable::AddOwn(int32_t hLogin) {
  std::lock_guard<std::mutex> guard(m_lock);
  tagLogin stLogin;
  stLogin.hLogin = hLogin;
  stLogin.nUsers = 1;
  m_lstLogins.push_back(stLogin);
}

int32_t CSharedLoginTable::Release(int32_t hLogin) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (auto it = m_lstLogins.begin(); it != m_lstLogins.end(); ++it) {
    if (it->bPending || it->hLogin != hLogin) continue;
    const int32_t nLeft = --it->nUsers;
    if (nLeft <= 0) m_lstLogins.erase(it);
    return nLeft > 0 ? nLeft : 0;
  }
  return 0;
}

void CSharedLoginTable::ForgetMAC(const std::string& strMAC) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (tagLogin& stLogin : m_lstLogins) {
    // The login stays counted by its windows and is logged out with the last of them; only the
    // pairing with the MAC goes, so a new window of that MAC logs in anew.
    if (!stLogin.bPending && stLogin.strMAC == strMAC) stLogin.strMAC.clear();
  }
}

int32_t CSharedLoginTable::SharedHandle(const std::string& strMAC) const {
  std::lock_guard<std::mutex> guard(m_lock);
  for (const tagLogin& stLogin : m_lstLogins) {
    if (!stLogin.bPending && !stLogin.strMAC.empty() && stLogin.strMAC == strMAC) return stLogin.hLogin;
  }
  return -1;
}

int32_t CSharedLoginTable::Users(int32_t hLogin) const {
  std::lock_guard<std::mutex> guard(m_lock);
  for (const tagLogin& stLogin : m_lstLogins) {
    if (!stLogin.bPending && stLogin.hLogin == hLogin) return stLogin.nUsers;
  }
  return 0;
}

std::size_t CSharedLoginTable::SharedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::size_t nCount = 0;
  for (const tagLogin& stLogin : m_lstLogins) {
    if (!stLogin.bPending && !stLogin.strMAC.empty()) ++nCount;
  }
  return nCount;
}

}  // namespace Orvane
