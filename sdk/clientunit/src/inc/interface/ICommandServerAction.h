#pragma once

// The listening owner's end of a command server: told of every accepted connection, on the
// server's select-loop thread, with the slot index and the started session. A typical action
// makes itself the session's action (ICommandSession::SetAction) and stores what it needs as the
// session's user data. Answering non-zero refuses the connection: the server stops that session
// and frees its slot.

#include <cstdint>

namespace NWCommunicationEngine {

class ICommandSession;

class ICommandServerAction {
 public:
  virtual ~ICommandServerAction() = default;
  // 0 to accept the session.
  virtual int NewSession(uint32_t dwIndex, ICommandSession* pSession) = 0;
};

}  // namespace NWCommunicationEngine
