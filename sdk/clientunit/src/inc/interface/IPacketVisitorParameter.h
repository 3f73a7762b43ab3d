#pragma once

// How a packet process sees the connection that received its packet: the receiving command
// session derives from this, and a handler that must answer the device reaches the session's
// Reply through the session's own interface.

namespace NWCommunicationEngine {

class IPacketVisitorParameter {
 public:
  virtual ~IPacketVisitorParameter() = default;
};

}  // namespace NWCommunicationEngine
