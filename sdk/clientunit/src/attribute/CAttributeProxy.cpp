/*
 * Routes reads, writes and state queries by index to one of the timeout attributes the object
 * owns. Slot turns the index into a pointer, null for slot 0 and past the table, and its callers
 * then log the index and return 1.
 */
#include "CAttributeProxy.h"

#include "SdkLog.h"

namespace Attribute {

// Index 0 has no attribute, so index 1 is the connect timeout and 4 the probe timeout.
CAttributeProxy::CAttributeProxy()
    : m_apAttribute{nullptr, &m_cConnectTimeout, &m_cReplyTimeout, &m_cMediaTimeout,
                    &m_cProbeTimeout} {
  m_cConnectTimeout.Set(kDefaultConnectTimeoutMs);
  m_cReplyTimeout.Set(kDefaultReplyTimeoutMs);
  m_cMediaTimeout.Set(kDefaultMediaTimeoutMs);
  m_cProbeTimeout.Set(kDefaultProbeTimeoutMs);
}

IAttribute* CAttributeProxy::Slot(uint32_t dwIndex) const {
  return dwIndex < kSlotCount ? m_apAttribute[dwIndex] : nullptr;
}

int CAttributeProxy::Get(uint32_t dwIndex, uint32_t& dwValue) const {
  if (IAttribute* pAttribute = Slot(dwIndex)) return pAttribute->Get(dwValue);
  SDK_LOG_NUMBER(dwIndex);
  return 1;
}

int CAttributeProxy::Set(uint32_t dwIndex, uint32_t dwValue) {
  if (IAttribute* pAttribute = Slot(dwIndex)) return pAttribute->Set(dwValue);
  SDK_LOG_NUMBER(dwIndex);
  return 1;
}

int CAttributeProxy::State(uint32_t dwIndex, bool& bValid) const {
  if (IAttribute* pAttribute = Slot(dwIndex)) return pAttribute->GetState(bValid);
  SDK_LOG_NUMBER(dwIndex);
  return 1;
}

}  // namespace Attribute
