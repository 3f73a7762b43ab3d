#pragma once

// The store's messages to a main view: the store's monitor posts from its own thread, and the
// message is queued to the view's thread, where the handler runs. A message still queued when
// the view goes is dropped. The view sets the sink on the process's store when it is built and
// takes it back first when it goes, so that no post runs into a sink that is gone.

#include <QObject>

#include <cstdint>
#include <functional>

#include "IMessageSink.h"

namespace NvrShell {

class CViewMessageSink : public NvrStorage::IMessageSink {
 public:
  using Handler = std::function<void(uint32_t nMessage, intptr_t wParam, intptr_t lParam)>;

  // Sets itself as the main view sink of the process's store.
  CViewMessageSink(QObject* pView, Handler fnHandler);
  // The store posts nothing more once this returns (its post runs under the same lock).
  ~CViewMessageSink() override;
  CViewMessageSink(const CViewMessageSink&) = delete;
  CViewMessageSink& operator=(const CViewMessageSink&) = delete;

  // Any thread.
  void Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) override;

 private:
  QObject* m_pView;
  Handler m_fnHandler;
};

}  // namespace NvrShell
