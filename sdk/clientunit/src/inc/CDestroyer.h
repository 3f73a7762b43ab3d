#pragma once

// The destroyer: a worker thread that carries out teardowns which cannot run where they are
// noticed. A command or media connection learns of its loss on its own select-loop thread, where
// stopping it would wait for that very thread; the object posts a request (Notify) instead, and
// the handler registered for the request's type runs it later on the worker, in posting order.
//
//   tagDestroyParameter stRequest{tagDestroyParameter::eTypeDeleteUserForce};
//   stRequest.m_dwTarget = hUser;
//   CGlobalObject::Instance().Destroyer().Notify(stRequest);
//
// A handler for a new type is one row of CDestroyProxy. Requests posted while the destroyer is
// stopped are not run; those still queued at Stop are dropped.

#include <cstdint>
#include <mutex>
#include <vector>

#include "CDestroyProxy.h"
#include "IDestroy.h"
#include "TAsyncNotify.h"
#include "tagDestroyParameter.h"

namespace ApplicationLayer {

class CDestroyer {
 public:
  CDestroyer();
  virtual ~CDestroyer();
  CDestroyer(const CDestroyer&) = delete;
  CDestroyer& operator=(const CDestroyer&) = delete;

  // Registers the proxy's handlers and starts the worker. 0; 1 (logged).
  int Start();
  // Stops the worker (after the request in hand), then unregisters the handlers. 0.
  int Stop();
  int Register(uint32_t dwType, IDestroy* pHandler);
  // 0; 1 when no handler of that type is registered.
  int Unregister(uint32_t dwType);
  // Queues a copy of the request for the worker. 0; 1 (logged) when the destroyer is stopped.
  int Notify(const tagDestroyParameter& stRequest);
  // Whether the calling thread is the worker.
  bool IsWorkerThread() const;
  CDestroyer* GetObject() { return this; }

  // The worker's callback: runs the first handler registered for the request's type; a request
  // of an unregistered type is dropped.
  void HandleNotify(tagDestroyParameter& stRequest);

 private:
  struct tagHandler {
    uint32_t dwType;
    IDestroy* pHandler;
  };

  // Changed only by Start and Stop, read by the worker.
  std::mutex m_lockRegistry;
  std::vector<tagHandler> m_vecHandlers;
  CDestroyProxy m_cProxy;
  std::atomic<uint32_t> m_dwWorkerThreadId{0};
  System::TAsyncNotify<CDestroyer, tagDestroyParameter> m_notifier;
};

}  // namespace ApplicationLayer
