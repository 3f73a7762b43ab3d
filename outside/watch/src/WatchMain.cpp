// Watch: runs beside the desktop program that started it and ends with it. It ends on SIGTERM or
// SIGINT (the program's exit command), and by itself when its parent is gone (the kernel sends it
// SIGTERM then). The starter gives its own process id as the first argument: a parent that ended
// before the watchdog could ask the kernel for that signal is then found gone at once (the parent
// read at the start would already be the process that adopted the watchdog, and the watchdog would
// outlive the program). Without the argument, the parent at the start is watched.
// Exit code 0.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

volatile sig_atomic_t g_bStop = 0;

void OnSignal(int) { g_bStop = 1; }

}  // namespace

int main(int argc, char** argv) {
  struct sigaction stAction {};
  stAction.sa_handler = OnSignal;
  sigaction(SIGTERM, &stAction, nullptr);
  sigaction(SIGINT, &stAction, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const long nGiven = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  const pid_t nParent = nGiven > 0 ? static_cast<pid_t>(nGiven) : getppid();
  while (g_bStop == 0 && getppid() == nParent) {
    // A signal ends the sleep at once; the parent check runs twice a second.
    usleep(500 * 1000);
  }
  return 0;
}
