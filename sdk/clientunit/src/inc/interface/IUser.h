#pragma once

// A client's logged-in user session, as the command connection's processes reach it: the
// heartbeat counter that device heartbeats raise and the mark of a user the device forced off.

#include <cstdint>

namespace ApplicationLayer {

class IUser {
 public:
  virtual ~IUser() = default;
  // The heartbeat counter: raised by one, read, set to 0. 0 each.
  virtual int AddHeartBeat() = 0;
  virtual int GetHeartBeat(uint32_t& dwCount) = 0;
  virtual int ResetHeartBeat() = 0;
  // The device forced the user off: the connection must not be restored. 0 each.
  virtual int SetDeleteUserForce() = 0;
  virtual int GetDeleteUserForce(uint32_t& dwFlag) = 0;
  virtual IUser* GetObject() = 0;
};

}  // namespace ApplicationLayer
