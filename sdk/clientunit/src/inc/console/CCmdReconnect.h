#pragma once

// The console's view of the reconnect list: when the recovery in hand began and what it is.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdReconnect : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdReconnect();
};

}  // namespace CommandRPCInterface
