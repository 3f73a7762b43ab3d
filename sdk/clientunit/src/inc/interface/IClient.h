#pragma once

// One device connection of the library, as the command connection's processes reach it (they run
// on the connection's select-loop thread and find the client by the session's user data, which is
// the user handle).

#include <cstdint>

#include "IUser.h"
#include "tagServerInformation.h"

namespace ApplicationLayer {

class IClient {
 public:
  virtual ~IClient() = default;
  // Hands an event to the callback of its lowest set bit, on the calling thread. 0; 1 for event
  // 0 or a bit without a callback.
  virtual int EventCallBack(uint32_t hUser, uint32_t dwEvent, uint32_t dwParam1,
                            uint32_t dwParam2, uint32_t dwParam3) = 0;
  virtual int GetServerInformation(tagServerInformation& stInformation) = 0;
  virtual int SetServerInformation(const tagServerInformation& stInformation) = 0;
  // Media bytes received since the last heartbeat answer, live and playback.
  virtual uint32_t GetDataFlow() = 0;
  virtual int ResetDataFlow() = 0;
  virtual uint32_t GetHistoryDataFlow() = 0;
  virtual int ResetHistoryDataFlow() = 0;
  virtual IUser* GetUser() = 0;
  virtual IClient* GetObject() = 0;
};

}  // namespace ApplicationLayer
