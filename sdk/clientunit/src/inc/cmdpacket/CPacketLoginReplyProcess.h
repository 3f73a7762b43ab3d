#pragma once

// Runs on the command session's select-loop thread when a login answer arrives: an accepted
// login takes the device's command, media and RTP ports into the client's server information.
// Any other answer, or a session without a client, changes nothing.

#include "IPacketProcess.h"

namespace CmdPacket {

class CPacketLoginReplyProcess : public NWCommunicationEngine::IPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IPacketBase* pPacket) override;
};

}  // namespace CmdPacket
