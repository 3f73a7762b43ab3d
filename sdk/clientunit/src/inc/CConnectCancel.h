#pragma once

// Lets another thread abandon a TCP connect under way (CSocketFacade::NoBlockClient), for a
// logout or a stop that must not wait for a peer that never answers the connection request.
//
// Cancel marks the object and wakes the connect that waits on it at that moment; a connect that
// begins while the mark stands fails at once. Reset takes the mark away. The wake descriptor
// exists only while a connect waits, so that the many idle owners of such an object (every client
// and media client slot) hold no descriptor. Any thread.

#include <mutex>

namespace System {

class CConnectCancel {
 public:
  CConnectCancel() = default;
  ~CConnectCancel();
  CConnectCancel(const CConnectCancel&) = delete;
  CConnectCancel& operator=(const CConnectCancel&) = delete;

  void Cancel();
  void Reset();

  // The connect's side: the descriptor that becomes readable at a cancel, or -1 when the object
  // is cancelled already (errno ECANCELED) or no descriptor could be made (errno set). Every
  // descriptor handed out goes back through EndWait.
  int BeginWait();
  void EndWait(int hWake);

 private:
  std::mutex m_lock;
  bool m_bCancelled = false;
  int m_hWake = -1;
};

}  // namespace System
