#include "CReconnectTicket.h"

#include "CGlobalObject.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CReconnectTicket::Queue(uint32_t dwType, uint32_t hTarget,
                            std::initializer_list<uint32_t> lstWords) {
  tagReconnectRequest stRequest{dwType, 0, hTarget, {}};
  uint32_t dwWord = 0;
  for (uint32_t dwValue : lstWords) {
    if (dwWord == 5) break;
    stRequest.m_adwUserData[dwWord++] = dwValue;
  }
  IReconnect* pReconnect = CGlobalObject::Instance().Reconnect();
  uint32_t dwID = 0;
  if (pReconnect == nullptr || pReconnect->Reconnect(stRequest, dwID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwID.store(dwID);
  return 0;
}

void CReconnectTicket::Withdraw() {
  const uint32_t dwID = m_dwID.exchange(0);
  if (dwID == 0) return;
  IReconnect* pReconnect = CGlobalObject::Instance().Reconnect();
  if (pReconnect == nullptr || pReconnect->RemoveReconnect(dwID) != 0) SDK_LOG_FAILED();
}

}  // namespace ApplicationLayer
