#pragma once

// A recursive mutex owned by the thread that locked it: the owner may lock it again and must
// unlock it as often; only the owner can unlock it. A mutex whose owner thread ended while holding
// it passes to the next thread that locks it, which is told so by the result 1.
//
// create and destroy are called by the object's owner while no other thread uses the object.

#include <pthread.h>

namespace System {

class CMutex {
 public:
  CMutex() = default;
  // Closes the mutex when the owner did not call destroy.
  virtual ~CMutex();
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

  // 0, or 1 with the system error logged. On a created mutex it logs "Warning" and replaces it.
  int create();
  // 0 when acquired; 1 when not created or the wait failed (logged). 1 also when the previous owner
  // ended while holding the mutex: the caller then owns it and must unlock it.
  int lock();
  // 0; 1 when not created or the calling thread does not own the mutex (logged).
  int unlock();
  // Always 0; closes the mutex once, however often it is called.
  int destroy();

  bool IsCreated() const { return m_bCreated; }

  // Forgets the mutex without closing it. Used only when a worker thread could not be joined and
  // may still lock it: closing it under that thread would be worse than leaking it.
  void Abandon();

 private:
  pthread_mutex_t* m_hMutex = nullptr;
  bool m_bCreated = false;
};

}  // namespace System
