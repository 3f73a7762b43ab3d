#pragma once

// The handler of the packet classes that need no handling beyond reaching a waiting caller: it
// does nothing and answers 0. Packet classes name their process after themselves as an alias of
// this one (for example CmdPacket::CPacketSetCfgReplyProcess).

#include "IPacketProcess.h"

namespace NWCommunicationEngine {

class CPacketNullProcess : public IPacketProcess {
 public:
  int Process(IPacketVisitorParameter*, IPacketBase*) override { return 0; }
};

}  // namespace NWCommunicationEngine
