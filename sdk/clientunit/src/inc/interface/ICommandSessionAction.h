#pragma once

// The owner's end of a command session: told on the session's select-loop thread that the
// connection is lost. The handler must not stop the session there (stopping waits for that very
// thread; the session refuses it): it hands the teardown to a thread of its own (the command
// server's PostDestroySession, the library's destroyer or reconnect list).

namespace NWCommunicationEngine {

class ICommandSession;

class ICommandSessionAction {
 public:
  virtual ~ICommandSessionAction() = default;
  // 0 when handled.
  virtual int SessionDisconnect(ICommandSession* pSession) = 0;
};

}  // namespace NWCommunicationEngine
