#pragma once

// The adapter logins of the window slots, counted by the windows that use them. Devices with
// several channels in several windows (device types 53, 86, 87, 88, 167 to 172) share one login
// per MAC; every other window has a login of its own. A login is logged out when the last window
// using it closes, and its link-event subscription and clock setting are made once, by the window
// that logged in. Two windows of one shared device connecting at once make one login: the second
// waits until the first login is done and then shares it (or, when it failed, tries its own).

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

namespace Orvane {

class CSharedLoginTable {
 public:
  enum class eAcquire { eShared, eMustLogin };

  // Device types whose channels share one login.
  static bool IsSharedType(int32_t nDevType);

  // For a shared device: eShared with the handle (one more window counted), or eMustLogin when
  // the caller is to log in and then call CompleteShared.
  eAcquire AcquireShared(const std::string& strMAC, int32_t& hLogin);
  void CompleteShared(const std::string& strMAC, bool bLoggedIn, int32_t hLogin);
  // A login of one window only.
  void AddOwn(int32_t hLogin);
  // One window less on the login; the windows still using it (0: log it out now).
  int32_t Release(int32_t hLogin);
  // Device management removed the device: its pair is forgotten (the logins stay counted).
  void ForgetMAC(const std::string& strMAC);
  // The ready shared login of a MAC, or -1.
  int32_t SharedHandle(const std::string& strMAC) const;
  // How many windows use the login (0 when it is not in the table).
  int32_t Users(int32_t hLogin) const;
  // The shared pairs held (ready ones).
  std::size_t SharedCount() const;

 private:
  struct tagLogin {
    std::string strMAC;  // empty: a login of one window
    int32_t hLogin = -1;
    int32_t nUsers = 0;
    bool bPending = false;
  };

  mutable std::mutex m_lock;
  std::condition_variable m_cvDone;
  std::list<tagLogin> m_lstLogins;
};

}  // namespace Orvane
