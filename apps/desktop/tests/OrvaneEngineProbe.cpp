// A test tool: the desktop core without windows as a program of its own, so that tests can start
// it twice, wake it and end it with SIGTERM. It reports on standard output, one line each:
//   "second"            a second start that woke the first and ends
//   "ready <port>"      initialised, the wake-up listener on that port
//   "shown"             a wake-up datagram came
//   "recording <n>"     (--record-all) n windows stream and record
//   "done"              shut down after SIGTERM
// Usage: OrvaneEngineProbe --data-root DIR --lock FILE --port PORT [--record-all]

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "COrvaneApp.h"

namespace {

class CPrintingObserver : public Orvane::IEngineObserver {
 public:
  void OnShowMainWindow() override {
    std::printf("shown\n");
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Orvane::COrvaneApp::Options stOptions;
  Orvane::CoreOptions stCore;
  bool bRecordAll = false;
  for (int i = 1; i < argc; ++i) {
    const std::string strArgument = argv[i];
    const char* pszValue = i + 1 < argc ? argv[i + 1] : "";
    if (strArgument == "--data-root") {
      stCore.strDataRoot = pszValue;
      ++i;
    } else if (strArgument == "--lock") {
      stOptions.strLockPath = pszValue;
      ++i;
    } else if (strArgument == "--port") {
      stOptions.wWakeUpPort = static_cast<uint16_t>(std::atoi(pszValue));
      ++i;
    } else if (strArgument == "--record-all") {
      bRecordAll = true;
    }
  }
  CPrintingObserver observer;
  stCore.pObserver = &observer;
  stCore.dwReconnectSpacingMs = 100;
  Orvane::COrvaneApp app;
  const int nExit = app.RunHeadless(stOptions, stCore, [&](Orvane::COrvaneCore& core) {
    std::printf("ready %u\n", static_cast<unsigned>(core.WakeUpListener().Port()));
    std::fflush(stdout);
    if (!bRecordAll) return;
    // Waits here: a SIGTERM meanwhile stays pending and ends the run right after.
    int nWindows = 0;
    for (int nTry = 0; nTry < 1200; ++nTry) {  // 60 s at most
      nWindows = 0;
      int nStreaming = 0;
      for (int32_t i = 0; i < Orvane::kWindowCount; ++i) {
        const Orvane::ChannelRecord stSlot = core.Slots().Get(i);
        if (!stSlot.HasDevice()) continue;
        ++nWindows;
        nStreaming += stSlot.m_nLinkStatus == Orvane::eLinkStreaming ? 1 : 0;
      }
      if (nWindows > 0 && nStreaming == nWindows) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    core.Recording().StartAllRecordings()->WaitFor(60000);
    std::printf("recording %d\n", nWindows);
    std::fflush(stdout);
  });
  if (nExit == 0 && app.IsSecondInstance()) {
    std::printf("second\n");
  } else {
    std::printf("done\n");
  }
  std::fflush(stdout);
  return nExit;
}
