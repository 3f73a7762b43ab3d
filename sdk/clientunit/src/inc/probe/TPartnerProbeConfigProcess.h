#pragma once

// A configuration reply received (commands 4353 to 4611): the key from the reply's extended
// header (hardware address, serial) and the process's own main and sub command, the record in
// its memory form (an access point list as the whole 1776-byte record, entries beyond the count
// zero) and the extended header's fields go to the waiters of both probes.

#include <cstring>
#include <memory>
#include <new>

#include "IBinaryPacketProcess.h"
#include "IPacketVisitorParameter.h"
#include "IPartnerProbeReplyTarget.h"
#include "SdkLog.h"

namespace NWPartnerProbe {

template <typename TPacket>
class TPartnerProbeConfigProcess : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  static_assert(sizeof(typename TPacket::Record) != 0);

  // 1 (logged) without a packet or a probe, or when no reply record can be made; else 0.
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IBinaryPacketBase* pPacket) override {
    auto* pReply = dynamic_cast<TPacket*>(pPacket);
    auto* pTarget = dynamic_cast<ApplicationLayer::IPartnerProbeReplyTarget*>(pParameter);
    if (pReply == nullptr || pTarget == nullptr) {
      SDK_LOG_FAILED();
      return 1;
    }
    ApplicationLayer::tagPartnerProbeKey stKey;
    std::memcpy(stKey.abyMac, pReply->m_cHeader.m_abyMac, sizeof stKey.abyMac);
    stKey.byMainCommand = TPacket::kMainCommand;
    stKey.bySubCommand = TPacket::kSubCommand;
    stKey.dwSerial = pReply->m_cHeader.m_dwSerial;

    std::unique_ptr<ApplicationLayer::tagPartnerProbeReply> pRecord(
        new (std::nothrow) ApplicationLayer::tagPartnerProbeReply());
    if (!pRecord) {
      SDK_LOG_FAILED();
      return 1;
    }
    const auto& stRecord = pReply->m_cRecord.m_stRecord;
    static_assert(sizeof stRecord <= ApplicationLayer::tagPartnerProbeReply::kDataCapacity);
    pRecord->wDataLength = static_cast<uint16_t>(sizeof stRecord);
    std::memcpy(pRecord->abyData, &stRecord, sizeof stRecord);
    pRecord->dwWord = pReply->m_cHeader.m_wWord;
    pRecord->dwValue = pReply->m_cHeader.m_dwValue;
    pRecord->dwSerial = pReply->m_cHeader.m_dwSerial;
    pRecord->dwResult = pReply->m_cHeader.m_dwResult;
    pTarget->DeliverConfigReply(stKey, *pRecord);
    return 0;
  }
};

}  // namespace NWPartnerProbe
