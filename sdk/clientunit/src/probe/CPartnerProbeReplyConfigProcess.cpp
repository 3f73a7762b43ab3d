#include "CPartnerProbeReplyConfigProcess.h"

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
  if (pReply == nullptr || pTarget == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  pTarget->DeliverDiscoveryReply(pReply->m_cDeviceInfo.m_stInfo);
  return 0;
}

}  // namespace NWPartnerProbe
