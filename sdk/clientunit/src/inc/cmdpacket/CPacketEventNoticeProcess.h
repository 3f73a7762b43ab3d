#pragma once

// Runs on the command session's select-loop thread for every event notice of the device: hands
// the event and its three parameters to the client's event table, whose callback runs right
// there. Nothing is answered. 1 when the session has no client or the event's bit no callback.

#include "IPacketProcess.h"

namespace NWEventNotice {

class CPacketEventNoticeProcess : public NWCommunicationEngine::IPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IPacketBase* pPacket) override;
};

}  // namespace NWEventNotice
