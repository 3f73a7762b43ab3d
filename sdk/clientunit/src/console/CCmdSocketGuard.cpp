#include "CCmdSocketGuard.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"GetState",
       {},
       [](const CommandRPC::CCommandWords&) {
         const System::CSocketGuard& cGuard = CGlobalObject::Instance().SocketGuard();
         CommandRPC::ConsolePrint(
             "[%s : %d] Control [value:%d line:%d] Thread [value:%d line:%d].\n",
             "CommandRPCInterface::CCmdSocketGuard::GetState", __LINE__,
             cGuard.GetControlTrace().GetValue(), cGuard.GetControlTrace().GetLine(),
             cGuard.GetThreadTrace().GetValue(), cGuard.GetThreadTrace().GetLine());
       }},
      {"GetWorkState",
       {},
       [](const CommandRPC::CCommandWords&) {
         CommandRPC::ConsolePrint("[%s : %d] Get Work State:%d.\n",
                                  "CommandRPCInterface::CCmdSocketGuard::GetWorkState", __LINE__,
                                  CGlobalObject::Instance().SocketGuard().GetWorkState() ? 1 : 0);
       }},
      {"SetWorkState",
       {"int"},
       [](const CommandRPC::CCommandWords& cWords) {
         const bool bOn = cWords.Number(0) != 0;
         CGlobalObject::Instance().SocketGuard().SetWorkState(bOn);
         CommandRPC::ConsolePrint("[%s : %d] Set Work State:%d.\n",
                                  "CommandRPCInterface::CCmdSocketGuard::SetWorkState", __LINE__,
                                  bOn ? 1 : 0);
       }},
  };
}

}  // namespace

CCmdSocketGuard::CCmdSocketGuard() : CCommandRPCMethodTable("CCmdSocketGuard", Methods()) {}

}  // namespace CommandRPCInterface
