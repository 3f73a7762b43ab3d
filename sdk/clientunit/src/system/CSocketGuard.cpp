/*
 * Shuts down sockets that stay registered for too many timer sweeps, which ends a send blocked on
 * them. Start arms the timer, Insert and Remove maintain the list, and RunTask ages its entries.
 * Callers and the sweep share the list under m_lock. Two atomic flags gate the work: without
 * m_bStarted, Insert and Remove do nothing yet return 0, and RunTask sweeps only while
 * m_bWorkState is true as well.
 */
#include "CSocketGuard.h"

#include <sys/socket.h>

#include "CGuard.h"
#include "SdkLog.h"

namespace System {

namespace {

std::atomic<CSocketGuard*> g_pLibraryGuard{nullptr};

}  // namespace

CSocketGuard::CSocketGuard(uint32_t dwPeriodMs) : m_dwPeriodMs(dwPeriodMs) {
  m_threadTrace.Set(0, __LINE__);
  m_controlTrace.Set(0, __LINE__);
}

CSocketGuard::~CSocketGuard() {
  if (m_bStarted.load()) Stop();
}

int CSocketGuard::Start() {
  if (m_bStarted.load()) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!m_lock.IsCreated() && m_lock.create() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bWorkState.store(false);
  {
    CGuard guard(m_lock);
    m_entries.clear();
  }
  // Set before the timer starts, because RunTask returns at once while it is false; a failed timer
  // start takes it back.
  m_bStarted.store(true);
  if (m_timer.Start(this, m_dwPeriodMs) != 0) {
    m_bStarted.store(false);
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CSocketGuard::Stop() {
  if (!m_bStarted.load()) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bStarted.store(false);
  m_bWorkState.store(false);
  // Called before m_lock is taken, since RunTask takes the same lock.
  m_timer.Stop();
  CGuard guard(m_lock);
  m_entries.clear();
  return 0;
}

int CSocketGuard::Insert(int hSocket) {
  if (!m_bStarted.load()) return 0;
  CGuard guard(m_lock);
  m_controlTrace.Set(static_cast<uint32_t>(hSocket), __LINE__);
  m_entries.push_back(CEntry{hSocket, 0});
  m_controlTrace.Set(static_cast<uint32_t>(hSocket), __LINE__);
  return 0;
}

int CSocketGuard::Remove(int hSocket) {
  if (!m_bStarted.load()) return 0;
  CGuard guard(m_lock);
  m_controlTrace.Set(static_cast<uint32_t>(hSocket), __LINE__);
  // Drops the first match only, so a socket inserted twice needs two removals; an unlisted socket
  // is no error.
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->hSocket == hSocket) {
      m_entries.erase(it);
      break;
    }
  }
  m_controlTrace.Set(static_cast<uint32_t>(hSocket), __LINE__);
  return 0;
}

int CSocketGuard::RunTask() {
  m_threadTrace.Set(1, __LINE__);
  if (!m_bStarted.load() || !m_bWorkState.load()) {
    m_threadTrace.Set(0, __LINE__);
    return 0;
  }
  {
    CGuard guard(m_lock);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
      CEntry entry = m_entries[i];
      // With a tolerance of 3, three sweeps raise the count to 1, 2 and 3, and the fourth shuts
      // the socket down. Survivors move forward to index kept, which never passes i, and the
      // resize cuts off the rest.
      if (m_dwTolerance > entry.dwTicks) {
        ++entry.dwTicks;
        m_entries[kept++] = entry;
        continue;
      }
      SdkLog("[Sarvo] CSocketGuard::RunTask socket:%d Block TimeOut.\n", entry.hSocket);
      // Shut down, never closed here: the sending thread still holds the descriptor and its
      // owner closes it (see the header). The shutdown is what ends the blocked send.
      if (entry.hSocket > 0) shutdown(entry.hSocket, SHUT_RDWR);
    }
    m_entries.resize(kept);
  }
  m_threadTrace.Set(0, __LINE__);
  return 0;
}

std::size_t CSocketGuard::GetEntryCount() {
  if (!m_lock.IsCreated()) return 0;
  CGuard guard(m_lock);
  return m_entries.size();
}

void CSocketGuard::SetLibraryGuard(CSocketGuard* pGuard) { g_pLibraryGuard.store(pGuard); }

CSocketGuard* CSocketGuard::GetLibraryGuard() { return g_pLibraryGuard.load(); }

}  // namespace System
