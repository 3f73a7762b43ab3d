#include "CSequenceEventSet.h"

#include <algorithm>
#include <new>

#include "CGuard.h"

namespace NWCommunicationEngine {

CSequenceEventSet::CSequenceEventSet() { m_lock.create(); }

CSequenceEventSet::~CSequenceEventSet() {
  Release();
  m_lock.destroy();
}

int CSequenceEventSet::Initialize() { return Release(); }

std::shared_ptr<CSequenceEvent> CSequenceEventSet::Create(uint32_t dwSerial) {
  std::shared_ptr<CSequenceEvent> pEvent(new (std::nothrow) CSequenceEvent);
  if (!pEvent || pEvent->Create(dwSerial) != 0) return nullptr;
  System::CGuard guard(m_lock);
  m_vecEvents.push_back(pEvent);
  return pEvent;
}

int CSequenceEventSet::SignalAll() {
  System::CGuard guard(m_lock);
  for (const std::shared_ptr<CSequenceEvent>& pEvent : m_vecEvents) pEvent->Signal();
  return 0;
}

int CSequenceEventSet::Destroy(const std::shared_ptr<CSequenceEvent>& pEvent) {
  System::CGuard guard(m_lock);
  auto position = std::find(m_vecEvents.begin(), m_vecEvents.end(), pEvent);
  if (position == m_vecEvents.end()) return 1;
  (*position)->Destroy();
  m_vecEvents.erase(position);
  return 0;
}

int CSequenceEventSet::Release() {
  System::CGuard guard(m_lock);
  for (const std::shared_ptr<CSequenceEvent>& pEvent : m_vecEvents) pEvent->Destroy();
  m_vecEvents.clear();
  return 0;
}

std::size_t CSequenceEventSet::Count() {
  System::CGuard guard(m_lock);
  return m_vecEvents.size();
}

}  // namespace NWCommunicationEngine
