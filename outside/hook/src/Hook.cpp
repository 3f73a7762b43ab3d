#include "KestoHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int32_t kToggleMessage = 2035;
constexpr int32_t kLeaveMessage = 2036;
constexpr uint32_t kTabLParam = 0x000F0001;  // repeat count 1, scan code 0x0F
constexpr uint32_t kEscLParam = 0x00010001;  // repeat count 1, scan code 0x01

class CKeyWatcher : public QObject {
 public:
  explicit CKeyWatcher(QWidget* pView) : m_pView(pView) {}

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() != QEvent::KeyPress || m_pView == nullptr) return false;
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    if (pWidget == nullptr) return false;
    // A key a child left unhandled goes on to its parents as the same event: one message.
    const bool bPropagated = pEvent == m_pLastEvent && m_pLastWidget != nullptr && pWidget != m_pLastWidget &&
                             pWidget->isAncestorOf(m_pLastWidget);
    m_pLastEvent = pEvent;
    m_pLastWidget = pWidget;
    if (bPropagated || !IsViewWindow(pWidget->window())) return false;
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey == Qt::Key_Tab) QCoreApplication::postEvent(m_pView, new KestoHook::HookMessageEvent(kToggleMessage, kTabLParam));
    if (nKey == Qt::Key_Escape) {
      QCoreApplication::postEvent(m_pView, new KestoHook::HookMessageEvent(kLeaveMessage, kEscLParam));
    }
    return false;
  }

 private:
  bool IsViewWindow(QWidget* pWindow) const {
    if (pWindow == m_pView->window()) return true;
    const QVariant owner = pWindow->property("kestoHookView");
    return owner.isValid() && owner.value<quintptr>() == reinterpret_cast<quintptr>(m_pView.data());
  }

  QPointer<QWidget> m_pView;
  const QEvent* m_pLastEvent = nullptr;
  QPointer<QWidget> m_pLastWidget;
};

CKeyWatcher* g_pWatcher = nullptr;  // UI thread

}  // namespace

extern "C" void KestoHook_Install(uintptr_t hView) {
  if (hView == 0 || QCoreApplication::instance() == nullptr) return;
  UninstallHook();
  g_pWatcher = new CKeyWatcher(reinterpret_cast<QWidget*>(hView));
  QCoreApplication::instance()->installEventFilter(g_pWatcher);
}

extern "C" void UninstallHook(void) {
  if (g_pWatcher == nullptr) return;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(g_pWatcher);
  delete g_pWatcher;
  g_pWatcher = nullptr;
}
