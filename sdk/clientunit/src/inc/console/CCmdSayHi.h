#pragma once

// The console's echo test: "SayHi0" to "SayHi10" take the first N of the parameters char, short,
// int, float, double, long, WORD, DWORD, int, long and log them back through SdkLog.

#include "CCommandRPCMethodTable.h"

namespace CommandRPCInterface {

class CCmdSayHi : public CommandRPC::CCommandRPCMethodTable {
 public:
  CCmdSayHi();
};

}  // namespace CommandRPCInterface
