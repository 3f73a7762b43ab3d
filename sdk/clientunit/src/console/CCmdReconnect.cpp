#include "CCmdReconnect.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

// The reconnect list of this build reports neither its recovery tick nor the request in hand, so
// both methods answer with their failure lines.
std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"ShowRecoverTick",
       {},
       [](const CommandRPC::CCommandWords&) {
         CommandRPC::ConsolePrint("[%s : %d] GetRecoverTick failed.",
                                  "CommandRPCInterface::CCmdReconnect::ShowRecoverTick", __LINE__);
       }},
      {"GetCurrentRecover",
       {},
       [](const CommandRPC::CCommandWords&) {
         CommandRPC::ConsolePrint("[%s : %d] GetCurrentRecover failed.",
                                  "CommandRPCInterface::CCmdReconnect::GetCurrentRecover",
                                  __LINE__);
       }},
  };
}

}  // namespace

CCmdReconnect::CCmdReconnect() : CCommandRPCMethodTable("CCmdReconnect", Methods()) {}

}  // namespace CommandRPCInterface
