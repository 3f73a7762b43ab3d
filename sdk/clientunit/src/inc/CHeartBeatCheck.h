#pragma once

// The users whose device heartbeats are watched: one word per user handle (0 to 511 the library's
// own protocol, 512 to 1023 the classic one), the handle itself while registered, 0xFFFFFFFF while
// free. A login registers its user, a logout removes it. Each entry is one 32-bit word written and
// read without a lock.

#include <atomic>
#include <cstdint>

namespace ApplicationLayer {

class CHeartBeatCheck {
 public:
  static constexpr uint32_t kUserCount = 1024;
  static constexpr uint32_t kFreeEntry = 0xFFFFFFFF;

  CHeartBeatCheck();

  // 0; 1 with "CHeartBeatCheck::AddUser Failed UserID : %d\n" for a handle above 1023.
  int AddUser(uint32_t hUser);
  // 0; 1 with "CHeartBeatCheck::DeleteUser Failed UserID : %d\n" for a handle above 1023.
  int DeleteUser(uint32_t hUser);
  bool IsRegistered(uint32_t hUser) const;

 private:
  std::atomic<uint32_t> m_adwUser[kUserCount];
};

}  // namespace ApplicationLayer
