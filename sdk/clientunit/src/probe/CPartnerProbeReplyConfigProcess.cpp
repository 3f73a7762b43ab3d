/*
 * Hands decoded probe replies to whoever is waiting for them. Each Process narrows the generic
 * packet and visitor parameter to the concrete types it needs, then passes the reply's data to the
 * target. Record supplies the discovery case by merging the device info and the extension into one
 * flat structure.
 */
#include "CPartnerProbeReplyConfigProcess.h"

#include <cstring>

#include "CPacketPartnerProbe2ndIP.h"
#include "CPartnerProbe2ndIPReplyProcess.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "IPacketVisitorParameter.h"
#include "IPartnerProbeReplyTarget.h"
#include "SdkLog.h"

namespace NWPartnerProbe {

int CPartnerProbeReplyConfigProcess::Process(
    NWCommunicationEngine::IPacketVisitorParameter* pParameter,
    NWCommunicationEngine::IBinaryPacketBase* pPacket) {
  auto* pReply = dynamic_cast<CPacketPartnerProbeReplyConfig*>(pPacket);
  auto* pTarget = dynamic_cast<ApplicationLayer::IPartnerProbeReplyTarget*>(pParameter);
  // dynamic_cast gives null for a null pointer as well as for a wrong type, so this one test
  // covers both.
  if (pReply == nullptr || pTarget == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Record returns a temporary that lives only until this call ends.
  pTarget->DeliverDiscoveryReply(pReply->Record());
  return 0;
}

int CPartnerProbe2ndIPReplyProcess::Process(
    NWCommunicationEngine::IPacketVisitorParameter* pParameter,
    NWCommunicationEngine::IBinaryPacketBase* pPacket) {
  auto* pReply = dynamic_cast<CPacketPartnerProbe2ndIPReplyConfig*>(pPacket);
  auto* pTarget = dynamic_cast<ApplicationLayer::IPartnerProbeReplyTarget*>(pParameter);
  if (pReply == nullptr || pTarget == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  pTarget->Deliver2ndIPReply(pReply->m_cInfo.m_stInfo);
  return 0;
}

DeviceProbeExInfo CPacketPartnerProbeReplyConfig::Record() const {
  DeviceProbeExInfo stRecord{};
  stRecord.m_stInfo = m_cDeviceInfo.m_stInfo;
  stRecord.m_wExValue = m_cExtension.m_wValue;
  // Lengths are those of the destination arrays, so the packet's arrays must be at least as long.
  // memcpy adds no terminator.
  std::memcpy(stRecord.m_szExText1, m_cExtension.m_acText1, sizeof stRecord.m_szExText1);
  std::memcpy(stRecord.m_szExText2, m_cExtension.m_acText2, sizeof stRecord.m_szExText2);
  std::memcpy(stRecord.m_szExText3, m_cExtension.m_acText3, sizeof stRecord.m_szExText3);
  std::memcpy(stRecord.m_szExText4, m_cExtension.m_acText4, sizeof stRecord.m_szExText4);
  std::memcpy(stRecord.m_szExText5, m_cExtension.m_acText5, sizeof stRecord.m_szExText5);
  return stRecord;
}

}  // namespace NWPartnerProbe
