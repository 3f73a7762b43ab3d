#include "CCmdRealStreamMonitor.h"

#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

// The live-stream keep-alive monitor does not run in this build: its state cannot be shown.
std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"GetState",
       {},
       [](const CommandRPC::CCommandWords&) {
         CommandRPC::ConsolePrint("[%s : %d] GetState failed.",
                                  "CommandRPCInterface::CCmdRealStreamMonitor::GetState", __LINE__);
       }},
  };
}

}  // namespace

CCmdRealStreamMonitor::CCmdRealStreamMonitor()
    : CCommandRPCMethodTable("CCmdRealStreamMonitor", Methods()) {}

}  // namespace CommandRPCInterface
