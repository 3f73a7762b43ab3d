#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The service state of the library and its start and stop sequence. Every export but a few reads
// the state first and refuses to work unless the library is started.
//
// The sequence is a table of steps. Start runs the start column top-down; Stop, and the undo of a
// start that failed on the way, run the stop column bottom-up, so each step finds the steps it
// relies on still running.
class CKestoClientService {
 public:
  enum eServiceState : int32_t {
    eStateNotStarted = 2,  // after construction
    eStateStarted = 4,
    eStateStopped = 5,
  };

  struct tagServiceStep {
    const char* pszName;
    std::function<int()> fnStart;  // 0 on success; empty: nothing to start
    std::function<int()> fnStop;   // 0 on success; empty: nothing to stop
    // A failed stop of this step makes Stop answer 1; other stop failures are only logged.
    bool bStopFailureFailsStop;
  };

  explicit CKestoClientService(std::vector<tagServiceStep> steps);
  virtual ~CKestoClientService();
  CKestoClientService(const CKestoClientService&) = delete;
  CKestoClientService& operator=(const CKestoClientService&) = delete;

  // 0 started; 13 already started; 1 when a step failed, after every step started before it has
  // been stopped again in reverse order (the state stays as it was, so the next Start runs every
  // step again).
  int Start();
  // 2 when not started. Otherwise the state becomes "stopped" first, so that new calls are
  // refused while the steps stop; every step's stop runs even when an earlier one failed. 0, or
  // 1 when a step whose stop failure counts failed.
  int Stop();

  int32_t State() const { return m_nState.load(); }
  bool IsStarted() const { return State() == eStateStarted; }

 private:
  // Stops the first dwCount steps in reverse order, naming pszFunction in the failure lines; true
  // when no counting stop failed.
  bool StopSteps(std::size_t dwCount, const char* pszFunction);

  const std::vector<tagServiceStep> m_vecSteps;
  // Serialises Start and Stop, which may come from several threads at once; the other exports
  // only read the state word.
  std::mutex m_mutexSequence;
  std::atomic<int32_t> m_nState{eStateNotStarted};
};
