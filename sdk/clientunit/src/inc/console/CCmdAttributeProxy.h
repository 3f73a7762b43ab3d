#pragma once

// The console's view of the attribute store: shows, reads and changes attributes 1 to 4.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdAttributeProxy : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdAttributeProxy();
};

}  // namespace CommandRPCInterface
