#include "CCmdRealStreamMonitor.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

// Where the live streams' keep-alive list last was, from its control and thread trace points.
std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"GetState",
       {},
       [](const CommandRPC::CCommandWords&) {
         const CommonKit::TKeepAlive<>& cKeepAlive = CGlobalObject::Instance().KeepAlive();
         CommandRPC::ConsolePrint(
             "[%s : %d] control[value:%d line:%d] thread[value:%d line:%d]\n",
             "CommandRPCInterface::CCmdRealStreamMonitor::GetState", __LINE__,
             cKeepAlive.GetControlTrace().GetValue(), cKeepAlive.GetControlTrace().GetLine(),
             cKeepAlive.GetThreadTrace().GetValue(), cKeepAlive.GetThreadTrace().GetLine());
       }},
  };
}

}  // namespace

CCmdRealStreamMonitor::CCmdRealStreamMonitor()
    : CCommandRPCMethodTable("CCmdRealStreamMonitor", Methods()) {}

}  // namespace CommandRPCInterface
