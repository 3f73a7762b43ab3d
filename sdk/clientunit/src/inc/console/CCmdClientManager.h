#pragma once

// The console's view of the clients: their number, one client's session state and its live
// streams.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdClientManager : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdClientManager();
};

}  // namespace CommandRPCInterface
