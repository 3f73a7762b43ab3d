/*
 * Passes a device's status to each window whose slot holds that identifier, compared with regard
 * to case; several windows can share one device, so the loop does not stop at a match.
 */
#include "DeviceStatus.h"

namespace Orvane {

void DeviceStatus::OnStatusChanged(const char* pszDeviceId, int32_t nStatus) {
  if (pszDeviceId == nullptr) return;
  const std::string strDeviceId = pszDeviceId;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    const ChannelRecord stSlot = m_slots.Get(i);
    if (stSlot.HasDevice() && stSlot.m_strIp == strDeviceId) {
      m_engine.SetLinkStatus(i, nStatus > 0 ? eLinkStreaming : eLinkNotConnected);
    }
  }
}

}  // namespace Orvane
