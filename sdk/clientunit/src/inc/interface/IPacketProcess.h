#pragma once

// The handler of one XML packet class. It runs on the receiving session's select-loop thread and
// must not wait for a reply on that session. Its answer is not used by the processor.

namespace NWCommunicationEngine {

class IPacketBase;
class IPacketVisitorParameter;

class IPacketProcess {
 public:
  virtual ~IPacketProcess() = default;
  virtual int Process(IPacketVisitorParameter* pParameter, IPacketBase* pPacket) = 0;
};

}  // namespace NWCommunicationEngine
