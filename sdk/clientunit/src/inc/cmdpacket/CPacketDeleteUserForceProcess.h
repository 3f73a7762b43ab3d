#pragma once

// Runs on the command session's select-loop thread when the device forces the user off: marks the
// user session so that the connection is not restored, calls the process-wide forced-logout
// callback there, and answers the device. The client is not stopped here (this thread is the
// connection's own); it is stopped when the device then closes the connection.

#include "IPacketProcess.h"

namespace CmdPacket {

class CPacketDeleteUserForceProcess : public NWCommunicationEngine::IPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IPacketBase* pPacket) override;
};

}  // namespace CmdPacket
