#include "CConnectCancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace System {

CConnectCancel::~CConnectCancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_hWake >= 0) close(m_hWake);
}

void CConnectCancel::Cancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = true;
  if (m_hWake >= 0) {
    const uint64_t qwOne = 1;
    // A full counter is readable already; the wait ends either way.
    [[maybe_unused]] const ssize_t nWritten = write(m_hWake, &qwOne, sizeof qwOne);
  }
}

void CConnectCancel::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bCancelled = false;
}

int CConnectCancel::BeginWait() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bCancelled) {
    errno = ECANCELED;
    return -1;
  }
  // One connect at a time waits on an object: its owner serialises its connects.
  if (m_hWake < 0) m_hWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return m_hWake;
}

void CConnectCancel::EndWait(int hWake) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (hWake < 0 || hWake != m_hWake) return;
  close(m_hWake);
  m_hWake = -1;
}

}  // namespace System
