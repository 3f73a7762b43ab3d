#pragma once

// The request events of one command session, with a lock of their own. Each pending request
// keeps its own event, so a reply signals it directly; the set is there to wake every waiter at
// Stop and to count the outstanding requests. The session creates and destroys events while it
// holds its session lock, so the order is always session lock, then this lock; nothing here ever
// takes the session lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CMutex.h"
#include "CSequenceEvent.h"

namespace NWCommunicationEngine {

class CSequenceEventSet {
 public:
  CSequenceEventSet();
  ~CSequenceEventSet();
  CSequenceEventSet(const CSequenceEventSet&) = delete;
  CSequenceEventSet& operator=(const CSequenceEventSet&) = delete;

  // At Start: destroys and drops every event still listed. 0.
  int Initialize();
  // A new event for the serial, appended; null when it cannot be made.
  std::shared_ptr<CSequenceEvent> Create(uint32_t dwSerial);
  // Sets the signal of every listed event (Stop: every waiter wakes at once). 0.
  int SignalAll();
  // Destroys this event and drops it from the list; 1 when it is not listed (a Stop released it).
  int Destroy(const std::shared_ptr<CSequenceEvent>& pEvent);
  // At Stop and after a failed Start: destroys and drops every event. 0.
  int Release();
  std::size_t Count();

 private:
  // Lives as long as the set: a caller may still be on its way into it while Stop runs.
  System::CMutex m_lock;
  std::vector<std::shared_ptr<CSequenceEvent>> m_vecEvents;
};

}  // namespace NWCommunicationEngine
