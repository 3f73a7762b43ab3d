#pragma once

// The listening owner of command sessions: accepts connections that peers open and runs a
// session on each, in a table of slots.

#include <cstdint>

#include "ICommandServerAction.h"

namespace NWCommunicationEngine {

class ICommandServer {
 public:
  // Listens on the port (0: the system picks one; GetPort tells which). 0, or 1.
  virtual int Start(uint16_t wPort) = 0;
  // Stops listening and every session. Always 0.
  virtual int Stop() = 0;
  virtual int SetAction(ICommandServerAction* pAction) = 0;
  // Stops the session of the slot and frees it, on the calling thread. 0; 1 for an index beyond
  // the table, a free slot, or a call on that session's own select-loop thread.
  virtual int DestroySession(uint32_t dwIndex) = 0;
  virtual ~ICommandServer() = default;
  virtual ICommandServer* GetObject() = 0;
};

}  // namespace NWCommunicationEngine
