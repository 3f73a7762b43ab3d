#pragma once

// The handler of one binary command packet class; the twin of IPacketProcess.

namespace NWCommunicationEngine {

class IBinaryPacketBase;
class IPacketVisitorParameter;

class IBinaryPacketProcess {
 public:
  virtual ~IBinaryPacketProcess() = default;
  virtual int Process(IPacketVisitorParameter* pParameter, IBinaryPacketBase* pPacket) = 0;
};

}  // namespace NWCommunicationEngine
