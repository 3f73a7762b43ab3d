#pragma once

// The users whose device heartbeats are watched: one word per user handle (0 to 511 the library's
// own protocol, 512 to 1023 the classic one), the handle itself while registered, 0xFFFFFFFF while
// free. A login registers its user, a logout removes it. Each entry is one 32-bit word written and
// read without a lock.
//
// A timer ticks every period (2000 ms); every ninth tick (18 s) each registered user whose device
// sent no heartbeat since the previous check has its connection declared lost: the client raises
// event 2 and hands itself to the reconnect list, unless the connection's own report of the same
// loss did so first. The others have their count reset. The login counts once, so the first check
// after a login always passes.

#include <atomic>
#include <cstdint>

#include "TTimer.h"

namespace ApplicationLayer {

class CHeartBeatCheck {
 public:
  static constexpr uint32_t kUserCount = 1024;
  static constexpr uint32_t kFreeEntry = 0xFFFFFFFF;
  static constexpr uint32_t kDefaultPeriodMs = 2000;
  // The check runs when the tick count passes this.
  static constexpr uint32_t kTicksPerCheck = 8;

  CHeartBeatCheck();
  ~CHeartBeatCheck();

  // The tick period for the next Start (tests shorten it).
  void SetPeriod(uint32_t dwPeriodMs) { m_dwPeriodMs = dwPeriodMs; }
  // 0, or the timer's failure (logged). The tick count starts at 0.
  int Start();
  int Stop();
  // One tick (the timer's task, on its thread).
  void RunTask();
  uint32_t GetTickCount() const { return m_dwTickCount.load(); }

  // 0; 1 with "CHeartBeatCheck::AddUser Failed UserID : %d\n" for a handle above 1023.
  int AddUser(uint32_t hUser);
  // 0; 1 with "CHeartBeatCheck::DeleteUser Failed UserID : %d\n" for a handle above 1023.
  int DeleteUser(uint32_t hUser);
  bool IsRegistered(uint32_t hUser) const;

 private:
  // What the check does for one registered user of the library's own protocol, and of the
  // classic one (handles 512 to 1023).
  void CheckUser(uint32_t hUser);
  void CheckClassicUser(uint32_t hUser);

  std::atomic<uint32_t> m_adwUser[kUserCount];
  std::atomic<uint32_t> m_dwTickCount{0};
  uint32_t m_dwPeriodMs = kDefaultPeriodMs;
  System::TTimer<CHeartBeatCheck> m_timer;
};

}  // namespace ApplicationLayer
