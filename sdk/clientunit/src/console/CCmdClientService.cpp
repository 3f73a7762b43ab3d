#include "CCmdClientService.h"

#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"GetState",
       {},
       [](const CommandRPC::CCommandWords&) {
         CommandRPC::ConsolePrint("[%s : %d] GetState failed.",
                                  "CommandRPCInterface::CCmdClientService::GetState", __LINE__);
       }},
      {"SetCaptureDump",
       {"int"},
       [](const CommandRPC::CCommandWords&) {
         CommandRPC::ConsolePrint("[%s : %d] SetCaptureDump failed.",
                                  "CommandRPCInterface::CCmdClientService::SetCaptureDump",
                                  __LINE__);
       }},
  };
}

}  // namespace

CCmdClientService::CCmdClientService() : CCommandRPCMethodTable("CCmdClientService", Methods()) {}

}  // namespace CommandRPCInterface
