#pragma once

// The configuration datagrams (commands 4353 to 4355 read, 4609 to 4611 write, the same layout
// in both directions): the extended header, the user block and one record, encoded in that
// order. The size a packet reports is 32 + 84 + the record's size, except that the write form of
// the access point list leaves the user block out (bUserBlockCounted false) although it sends it.
//
// Decoding stops at the first part that the body does not hold; that part and the ones after it
// keep their zeros. A reply whose header says less than its layout (the write form of the access
// point list says 48 + 176 x n for 132 + 164 x n bytes) thus yields its extended header, which is
// what the library reads of a write reply.

#include <cstdint>

#include "CPacketProbeHeaderExtend.h"
#include "CPacketProbeUserAuth.h"
#include "IBinaryPacketBase.h"

namespace NWPartnerProbe {

template <typename TRecord, uint16_t Command, bool bUserBlockCounted>
class TPacketProbeConfig : public NWCommunicationEngine::IBinaryPacketBase {
 public:
  using Record = TRecord;
  static constexpr uint16_t kCommand = Command;
  static constexpr uint8_t kMainCommand = static_cast<uint8_t>(Command >> 8);
  static constexpr uint8_t kSubCommand = static_cast<uint8_t>(Command & 0xFF);

  TPacketProbeConfig() : IBinaryPacketBase(Command) {}

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    if (m_cHeader.Serialize(binary) != 0) return 1;
    if (m_cUser.Serialize(binary) != 0) return 1;
    return m_cRecord.Serialize(binary);
  }
  int GetSize(uint32_t& dwSize) const override {
    uint32_t dwRecord = 0;
    m_cRecord.GetSize(dwRecord);
    dwSize = CPartnerProbeDatagram::kHeaderExtendSize +
             (bUserBlockCounted ? CPartnerProbeDatagram::kUserAuthSize : 0) + dwRecord;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IBinaryPacketBase* pOther) const override {
    auto* pTarget = dynamic_cast<TPacketProbeConfig*>(pOther);
    if (pTarget == nullptr) return IBinaryPacketBase::CopyTo(pOther);
    if (pTarget != this) *pTarget = *this;
    return 0;
  }

  CPacketProbeHeaderExtend m_cHeader;
  CPacketProbeUserAuth m_cUser;
  TRecord m_cRecord;
};

}  // namespace NWPartnerProbe
