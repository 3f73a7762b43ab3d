#include "CChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace KestoPlatform {

struct CChildProcess::Shared {
  std::mutex mutex;
  std::condition_variable cvEnded;
  pid_t nPid = -1;       // the running (not yet reaped) child, -1 when none
  int nLastStatus = -1;  // as waitpid gives it
  bool bWaiter = false;  // a waiter thread reaps the child
};

namespace {

// Reaps nPid under the lock, when it is still the child of the state. Called by the waiter once
// the child has ended, or (without a waiter) to look whether it has.
bool ReapLocked(CChildProcess::Shared& shared, pid_t nPid, bool bWait) {
  if (shared.nPid != nPid || nPid <= 0) return true;
  int nStatus = 0;
  pid_t nResult;
  do {
    nResult = waitpid(nPid, &nStatus, bWait ? 0 : WNOHANG);
  } while (nResult < 0 && errno == EINTR);
  if (nResult == nPid || (nResult < 0 && errno == ECHILD)) {
    shared.nLastStatus = nResult == nPid ? nStatus : -1;
    shared.nPid = -1;
    shared.cvEnded.notify_all();
    return true;
  }
  return false;
}

// Waits for the child to end without reaping it (so its PID stays ours while a signal may still
// be sent under the lock), then reaps it.
void WaitAndReap(std::shared_ptr<CChildProcess::Shared> pShared, pid_t nPid) {
  siginfo_t stInfo{};
  while (waitid(P_PID, static_cast<id_t>(nPid), &stInfo, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(pShared->mutex);
  ReapLocked(*pShared, nPid, true);
}

}  // namespace

CChildProcess::~CChildProcess() = default;

pid_t CChildProcess::Pid() const {
  if (!m_pShared) return -1;
  std::lock_guard<std::mutex> lock(m_pShared->mutex);
  return m_pShared->nPid;
}

int CChildProcess::LastStatus() const {
  if (!m_pShared) return -1;
  std::lock_guard<std::mutex> lock(m_pShared->mutex);
  return m_pShared->nLastStatus;
}

bool CChildProcess::Start(const std::string& strPath, const std::vector<std::string>& vecArguments) {
  if (strPath.empty() || strPath[0] != '/') return false;
  if (IsRunning()) return false;
  std::vector<std::string> vecArgs;
  vecArgs.push_back(strPath);
  vecArgs.insert(vecArgs.end(), vecArguments.begin(), vecArguments.end());
  std::vector<char*> vecArgv;
  for (std::string& strArg : vecArgs) vecArgv.push_back(strArg.data());
  vecArgv.push_back(nullptr);

  posix_spawn_file_actions_t stActions;
  posix_spawn_file_actions_init(&stActions);
  posix_spawn_file_actions_addopen(&stActions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&stActions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t stAttributes;
  posix_spawnattr_init(&stAttributes);
  // The child starts with the default signal mask and dispositions, whatever ours are.
  sigset_t stEmpty;
  sigemptyset(&stEmpty);
  posix_spawnattr_setsigmask(&stAttributes, &stEmpty);
  sigset_t stDefault;
  sigemptyset(&stDefault);
  sigaddset(&stDefault, SIGTERM);
  sigaddset(&stDefault, SIGINT);
  sigaddset(&stDefault, SIGPIPE);
  posix_spawnattr_setsigdefault(&stAttributes, &stDefault);
  posix_spawnattr_setflags(&stAttributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t nPid = -1;
  const int nResult = posix_spawn(&nPid, strPath.c_str(), &stActions, &stAttributes,
                                  vecArgv.data(), environ);
  posix_spawnattr_destroy(&stAttributes);
  posix_spawn_file_actions_destroy(&stActions);
  if (nResult != 0) return false;
  if (!m_pShared) m_pShared = std::make_shared<Shared>();
  std::lock_guard<std::mutex> lock(m_pShared->mutex);
  m_pShared->nPid = nPid;
  try {
    std::thread(WaitAndReap, m_pShared, nPid).detach();
    m_pShared->bWaiter = true;
  } catch (const std::system_error&) {
    // No thread to spare: the child is reaped when IsRunning or Terminate finds it ended.
    m_pShared->bWaiter = false;
  }
  return true;
}

bool CChildProcess::IsRunning() {
  if (!m_pShared) return false;
  std::lock_guard<std::mutex> lock(m_pShared->mutex);
  if (m_pShared->nPid <= 0) return false;
  if (m_pShared->bWaiter) return true;
  return !ReapLocked(*m_pShared, m_pShared->nPid, false);
}

bool CChildProcess::Terminate(uint32_t dwGraceMs) {
  if (!m_pShared) return true;
  std::unique_lock<std::mutex> lock(m_pShared->mutex);
  const pid_t nPid = m_pShared->nPid;
  if (nPid <= 0) return true;
  auto ended = [&] {
    if (!m_pShared->bWaiter) ReapLocked(*m_pShared, nPid, false);
    return m_pShared->nPid != nPid;
  };
  // Signalled under the lock: the waiter cannot reap it (and free the PID) in between.
  kill(nPid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwGraceMs);
  while (!ended()) {
    if (m_pShared->cvEnded.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(10))) ==
            std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= deadline) {
      break;
    }
  }
  if (ended()) return true;
  kill(nPid, SIGKILL);
  if (!m_pShared->bWaiter) return ReapLocked(*m_pShared, nPid, true);
  m_pShared->cvEnded.wait(lock, [&] { return m_pShared->nPid != nPid; });
  return true;
}

}  // namespace KestoPlatform
