#include "CViewMessageSink.h"

#include <QMetaObject>

#include "StorageManager.h"

namespace NvrShell {

CViewMessageSink::CViewMessageSink(QObject* pView, Handler fnHandler)
    : m_pView(pView), m_fnHandler(std::move(fnHandler)) {
  NvrStorage::StorageManager::Instance().SetMainViewSink(this);
}

CViewMessageSink::~CViewMessageSink() { NvrStorage::StorageManager::Instance().SetMainViewSink(nullptr); }

void CViewMessageSink::Post(uint32_t nMessage, intptr_t wParam, intptr_t lParam) {
  // Queued to the view's thread; dropped with the view when it is gone before the call runs.
  QMetaObject::invokeMethod(
      m_pView, [fnHandler = m_fnHandler, nMessage, wParam, lParam] { fnHandler(nMessage, wParam, lParam); },
      Qt::QueuedConnection);
}

}  // namespace NvrShell
