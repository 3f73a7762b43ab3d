#pragma once

// The console's view of the socket guard: its trace points and its work switch.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdSocketGuard : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdSocketGuard();
};

}  // namespace CommandRPCInterface
