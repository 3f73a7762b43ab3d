/*
 * Encodes and decodes the access point list: a count, that many entries, then the closing words.
 * Decoding checks the count and the remaining bytes before it fills any entry.
 */
#include "CPacketProbeWlanAPListConfig.h"

#include "SdkLog.h"

namespace NWPartnerProbe {

int CPacketProbeWlanAPListConfig::Serialize(SerializeObject::CSerializeBinary& binary) {
  using Datagram = CPartnerProbeDatagram;
  if (binary.GetMode() == SerializeObject::CSerializeBinary::eModeEncode) {
    // The count is used as an index limit for m_astEntry below, so a larger one is refused before
    // anything is written.
    if (m_stRecord.m_dwCount > Datagram::kAPListMaxEntries) {
      SDK_LOG_NUMBER(m_stRecord.m_dwCount);
      return 1;
    }
    binary & m_stRecord.m_dwCount;
  } else {
    if (!Datagram::Fits(binary, Datagram::kAPListCountSize)) return 1;
    uint32_t dwCount = 0;
    binary & dwCount;
    if (dwCount > Datagram::kAPListMaxEntries) {
      SDK_LOG_NUMBER(dwCount);
      // Cleared so that a refused list does not keep the count of an earlier one.
      m_stRecord.m_dwCount = 0;
      return 1;
    }
    // The entries and the words after them, checked as one before any is read; 64-bit, so no
    // count can wrap the sum.
    uint64_t qwRest =
        static_cast<uint64_t>(dwCount) * Datagram::kAPEntryWireSize + Datagram::kAPListTailSize;
    if (static_cast<uint64_t>(binary.GetPosition()) + qwRest > binary.GetSize()) return 1;
    m_stRecord.m_dwCount = dwCount;
  }
  for (uint32_t i = 0; i < m_stRecord.m_dwCount; ++i) {
    ProbeWlanAPEntry& stEntry = m_stRecord.m_astEntry[i];
    Datagram::Text(binary, stEntry.m_szText1);
    Datagram::Text(binary, stEntry.m_szText2);
    Datagram::Reserved(binary, sizeof stEntry.m_wReserved);
    stEntry.m_wReserved = 0;
    binary & stEntry.m_adwValue;
  }
  binary & m_stRecord.m_adwTail;
  return 0;
}

int CPacketProbeWlanAPListConfig::GetSize(uint32_t& dwSize) const {
  // The count is capped here instead of refused: with room for 10 entries, a count of 12 is sized
  // as 10, while Serialize would return 1.
  uint32_t dwCount = m_stRecord.m_dwCount <= CPartnerProbeDatagram::kAPListMaxEntries
                         ? m_stRecord.m_dwCount
                         : CPartnerProbeDatagram::kAPListMaxEntries;
  dwSize = CPartnerProbeDatagram::kAPListCountSize + CPartnerProbeDatagram::kAPListTailSize +
           CPartnerProbeDatagram::kAPEntryCountedSize * dwCount;
  return 0;
}

}  // namespace NWPartnerProbe
