#pragma once

// The console's view of the live-stream keep-alive monitor.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdRealStreamMonitor : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdRealStreamMonitor();
};

}  // namespace CommandRPCInterface
