#pragma once

// The connecting owner of one command session: it connects to a device and runs the session on
// that connection. The call forms forward to the session (ICommandSession) and answer its
// answer; without a session in use they answer 1.

#include <cstdint>

#include "ICommandSession.h"
#include "IPacketBase.h"

namespace NWCommunicationEngine {

class ICommandClient {
 public:
  // Connects with the time-out in ms (0: a blocking connect without time-out) and starts the
  // session. 0; the connect's code (7 no socket, 4 no such host, 14 refused or timed out); 8
  // when the session is already in use; 1 when the session could not be started.
  virtual int Start(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) = 0;
  // 0 (also when idle); 1 on the session's own select-loop thread (nothing is changed).
  virtual int Stop() = 0;
  // The session in use; 1 when none.
  virtual int GetSession(ICommandSession*& pSession) = 0;
  virtual int Call(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) = 0;
  virtual int Call(IPacketBase* pRequest, IPacketBase* pReply) = 0;
  virtual int Request(IPacketBase* pRequest, int32_t iTimeoutMs) = 0;
  virtual int Request(IPacketBase* pRequest) = 0;
  virtual int Reply(IPacketBase* pPacket) = 0;
  virtual int SetUserData(uint32_t dwUserData) = 0;
  virtual int GetUserData(uint32_t& dwUserData) = 0;
  virtual ~ICommandClient() = default;
  virtual ICommandClient* GetObject() = 0;
};

}  // namespace NWCommunicationEngine
