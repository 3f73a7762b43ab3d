#pragma once

// A program this process started: by absolute path only (never through the search path or the
// current folder), its PID kept. A waiter thread per child waits for it to end and reaps it at
// once, so a child that ends by itself never stays a zombie, whether or not anyone asks about it.
// Only that PID is ever signalled: reaping and signalling take the same lock, and the PID is
// dropped when the child is reaped, so a signal never reaches a process that took the PID over.
//
// The destructor leaves a running child running (a record player outlives the program that
// started it); its waiter stays and reaps it when it ends. Terminate ends it.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KestoPlatform {

class CChildProcess {
 public:
  CChildProcess() = default;
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // Starts the program (absolute path; arguments after the program name) with standard input
  // and output on /dev/null. False when the path is not absolute, the program cannot be run, or
  // a child started earlier still runs.
  bool Start(const std::string& strPath, const std::vector<std::string>& vecArguments = {});
  // The PID while the child runs or has not been reaped; -1 otherwise.
  pid_t Pid() const;
  // The child still runs (an ended child is reaped here).
  bool IsRunning();
  // Sends SIGTERM to the child and waits for it up to the grace time, then SIGKILL and waits.
  // True when the child is gone (also when none ran).
  bool Terminate(uint32_t dwGraceMs = 2000);
  // The exit status of the last reaped child (as waitpid gives it), -1 when none was reaped.
  int LastStatus() const;

  struct Shared;

 private:
  // Shared with the waiter thread, which may outlive this object.
  std::shared_ptr<Shared> m_pShared;
};

}  // namespace KestoPlatform
