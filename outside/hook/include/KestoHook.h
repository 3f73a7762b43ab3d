#pragma once

// libHOOK.so: the keyboard hook of the camera control's main view. Installed with the view's
// window handle (its QWidget), it watches the keys of that view's window (and of the windows the
// view marks as its own with the property "kestoHookView" holding the same handle): Tab posts
// message 2035 with the keystroke value 0x000F0001, Esc message 2036 with 0x00010001, to that view
// only, as a HookMessageEvent. The keys go on to their widgets unchanged. One view at a time; a
// second install replaces the first. UI thread.

#include <QEvent>

#include <cstdint>

#include "KestoExport.h"

namespace KestoHook {

constexpr QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::User + 2035);

class HookMessageEvent : public QEvent {
 public:
  HookMessageEvent(int32_t nMessage, uint32_t dwLParam)
      : QEvent(kMessageEventType), m_nMessage(nMessage), m_dwLParam(dwLParam) {}
  int32_t Message() const { return m_nMessage; }
  uint32_t LParam() const { return m_dwLParam; }

 private:
  int32_t m_nMessage;
  uint32_t m_dwLParam;
};

}  // namespace KestoHook

extern "C" {
// Installs the hook for the view (a QWidget*); 0 is ignored.
KESTO_EXPORT void KestoHook_Install(uintptr_t hView);
// Removes the hook; any number of times.
KESTO_EXPORT void UninstallHook(void);
}
