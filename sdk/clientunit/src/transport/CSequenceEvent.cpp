#include "CSequenceEvent.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

int CSequenceEvent::Create(uint32_t dwSerial) {
  if (m_signal.create() != 0) return 1;
  m_dwSerial.store(dwSerial);
  m_bDestroyed.store(false);
  return 0;
}

int CSequenceEvent::Signal() {
  if (m_bDestroyed.load()) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CSequenceEvent::signal", "Failed");
    return 1;
  }
  return m_signal.signal();
}

int CSequenceEvent::Wait(uint32_t dwTimeoutMs) {
  if (m_bDestroyed.load()) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CSequenceEvent::wait", "Failed");
    return 1;
  }
  return m_signal.wait(dwTimeoutMs);
}

int CSequenceEvent::Destroy() {
  if (m_bDestroyed.exchange(true)) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CSequenceEvent::destroy", "Failed");
    return 1;
  }
  m_dwSerial.store(0);
  m_signal.signal();
  return 0;
}

}  // namespace NWCommunicationEngine
