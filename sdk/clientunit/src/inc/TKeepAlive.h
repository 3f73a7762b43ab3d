#pragma once

// The keep-alive list: entries in insertion order, walked every period (5000 ms by default) on a
// timer thread. An entry's counter is the number of ticks since the object was added or last
// refreshed, whichever came later; an entry whose counter has reached the threshold (6) gets its
// object's death notice, so an object is told at the sixth tick after its last refresh, 25 to 30
// seconds after its last data.
//
// A refresh writes the list's tick count into a stamp on the object (IKeepAliveObject) and the
// tick reads it: no lock and no walk of the list, whatever the number of streams, on the path
// that every data block of every stream takes. A refresh counts for every entry of the object.
//
//   keepAlive.Add(&stream);       // when delivery starts
//   keepAlive.Refresh(&stream);   // on every data block, any thread
//   keepAlive.Remove(&stream);    // when delivery stops
//
// The death notices run after the list's lock is released: a notice hands the object to the
// reconnect list, whose recovery comes back here (Remove, Add); calling it under this lock
// while the reconnect list holds its own would deadlock the two. An entry removed between the
// walk and its notice is not notified.
//
// Two trace points tell the debug console where the list last was: the control point is set by
// start, stop, add and remove, the thread point by the tick (1 while walking or notifying, 0 idle).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

#include "CGuard.h"
#include "CMutex.h"
#include "IKeepAliveObject.h"
#include "CTracePoint.h"
#include "SdkLog.h"
#include "TTimer.h"

namespace CommonKit {

template <typename TObject = IKeepAliveObject>
class TKeepAlive {
 public:
  static constexpr uint32_t kDefaultThreshold = 6;
  static constexpr uint32_t kDefaultPeriodMs = 5000;

  TKeepAlive() = default;
  ~TKeepAlive() {
    if (m_bStarted) Stop();
  }
  TKeepAlive(const TKeepAlive&) = delete;
  TKeepAlive& operator=(const TKeepAlive&) = delete;

  // The tick period for the next Start (tests shorten it).
  void SetPeriod(uint32_t dwPeriodMs) { m_dwPeriodMs = dwPeriodMs; }
  uint32_t GetPeriod() const { return m_dwPeriodMs; }

  // 0; 1 (logged) when started already or the lock or the timer cannot be made. With bTimer
  // false no timer runs and the owner calls RunTask itself.
  int Start(bool bTimer = true) {
    m_controlTrace.Set(0, __LINE__);
    if (m_bStarted) {
      SDK_LOG_FAILED();
      return 1;
    }
    if (!m_lock.IsCreated() && m_lock.create() != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    {
      System::CGuard guard(m_lock);
      DropAll();
      m_dwThreshold = kDefaultThreshold;
      m_bStarted = true;
    }
    if (bTimer && m_timer.Start(this, m_dwPeriodMs) != 0) {
      SDK_LOG_FAILED();
      System::CGuard guard(m_lock);
      m_bStarted = false;
      m_controlTrace.Set(0, __LINE__);
      return 1;
    }
    m_controlTrace.Set(0, __LINE__);
    return 0;
  }
  // 0; 1 (logged) when not started. Waits for a tick under way.
  int Stop() {
    if (!m_bStarted) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_controlTrace.Set(0, __LINE__);
    if (m_timer.IsRunning()) m_timer.Stop();
    System::CGuard guard(m_lock);
    m_bStarted = false;
    DropAll();
    m_controlTrace.Set(0, __LINE__);
    return 0;
  }
  // Appends the object with counter 0 (no duplicate test). 0; 1 when not started.
  int Add(TObject* pObject) {
    if (!m_bStarted || pObject == nullptr) return 1;
    System::CGuard guard(m_lock);
    // A Stop between the check above and the lock has emptied the list for good.
    if (!m_bStarted) return 1;
    m_lstEntries.push_back({m_qwTick.load(std::memory_order_relaxed), pObject, ++m_dwNextID});
    pObject->KeepAliveStamp().dwEntries.fetch_add(1, std::memory_order_relaxed);
    m_controlTrace.Set(0, __LINE__);
    return 0;
  }
  // Drops the first entry of the object. 0, or 1 when none.
  int Remove(TObject* pObject) {
    if (!m_bStarted) return 1;
    System::CGuard guard(m_lock);
    for (auto it = m_lstEntries.begin(); it != m_lstEntries.end(); ++it) {
      if (it->pObject == pObject) {
        Drop(it);
        m_controlTrace.Set(0, __LINE__);
        return 0;
      }
    }
    return 1;
  }
  // Sets the object's counter to 0. 0, or 1 when the list holds no entry of it. Any thread.
  int Refresh(TObject* pObject) {
    if (!m_bStarted || pObject == nullptr) return 1;
    auto& stStamp = pObject->KeepAliveStamp();
    if (stStamp.dwEntries.load(std::memory_order_relaxed) == 0) return 1;
    stStamp.qwRefreshTick.store(m_qwTick.load(std::memory_order_relaxed),
                                std::memory_order_relaxed);
    return 0;
  }
  uint32_t Count() {
    if (!m_bStarted) return 0;
    System::CGuard guard(m_lock);
    return static_cast<uint32_t>(m_lstEntries.size());
  }

  // One tick (the timer's task).
  void RunTask() {
    struct tagDue {
      TObject* pObject;
      uint64_t qwID;
    };
    std::vector<tagDue> vecDue;
    {
      if (!m_bStarted) return;
      m_threadTrace.Set(1, __LINE__);
      System::CGuard guard(m_lock);
      if (!m_bStarted) {
        m_threadTrace.Set(0, __LINE__);
        return;
      }
      const uint64_t qwTick = m_qwTick.load(std::memory_order_relaxed) + 1;
      m_qwTick.store(qwTick, std::memory_order_relaxed);
      for (tagEntry& stEntry : m_lstEntries) {
        if (Counter(stEntry, qwTick) >= m_dwThreshold)
          vecDue.push_back({stEntry.pObject, stEntry.qwID});
      }
    }
    for (const tagDue& stDue : vecDue) {
      {
        System::CGuard guard(m_lock);
        if (!Holds(stDue.qwID)) continue;
      }
      if (stDue.pObject->DeathNotice() != 0) continue;
      System::CGuard guard(m_lock);
      for (auto it = m_lstEntries.begin(); it != m_lstEntries.end(); ++it) {
        if (it->qwID == stDue.qwID) {
          Drop(it);
          break;
        }
      }
    }
    m_threadTrace.Set(0, __LINE__);
  }

  const System::CTracePoint& GetControlTrace() const { return m_controlTrace; }
  const System::CTracePoint& GetThreadTrace() const { return m_threadTrace; }

 private:
  struct tagEntry {
    uint64_t qwAddedTick;
    TObject* pObject;
    uint64_t qwID;  // tells a re-added object's new entry from its old one
  };

  // Ticks since the entry was added or its object refreshed, whichever came later.
  static uint64_t Counter(const tagEntry& stEntry, uint64_t qwTick) {
    const uint64_t qwRefreshed =
        stEntry.pObject->KeepAliveStamp().qwRefreshTick.load(std::memory_order_relaxed);
    return qwTick - std::max(stEntry.qwAddedTick, std::min(qwRefreshed, qwTick));
  }
  // Called under the lock.
  void Drop(typename std::list<tagEntry>::iterator it) {
    it->pObject->KeepAliveStamp().dwEntries.fetch_sub(1, std::memory_order_relaxed);
    m_lstEntries.erase(it);
  }
  void DropAll() {
    while (!m_lstEntries.empty()) Drop(m_lstEntries.begin());
  }

  bool Holds(uint64_t qwID) const {
    for (const tagEntry& stEntry : m_lstEntries)
      if (stEntry.qwID == qwID) return true;
    return false;
  }

  // Read without the lock by the media threads' Refresh and by the tick, written by Start and
  // Stop; the calls that change the list check it again under the lock.
  std::atomic<bool> m_bStarted{false};
  uint32_t m_dwThreshold = kDefaultThreshold;
  uint32_t m_dwPeriodMs = kDefaultPeriodMs;
  uint64_t m_dwNextID = 0;
  // Ticks since construction; written by the tick under the lock, read by Refresh.
  std::atomic<uint64_t> m_qwTick{0};
  System::CMutex m_lock;
  std::list<tagEntry> m_lstEntries;
  System::CTracePoint m_controlTrace;
  System::CTracePoint m_threadTrace;
  System::TTimer<TKeepAlive> m_timer;
};

}  // namespace CommonKit
