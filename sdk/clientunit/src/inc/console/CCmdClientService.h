#pragma once

// The console's client service interface; neither of its methods is served (each prints its
// failure line), and the capture dump switch is not changed from here.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdClientService : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdClientService();
};

}  // namespace CommandRPCInterface
