/*
 * Lays out the base network record for both directions: leading bytes, adapter entries, then the
 * shared address and values.
 */
#include "CPacketProbeBaseNetConfig.h"

namespace NWPartnerProbe {

int CPacketProbeBaseNetConfig::Serialize(SerializeObject::CSerializeBinary& binary) {
  // Checked before the first field, so a refused buffer leaves the record as it was.
  if (!CPartnerProbeDatagram::Fits(binary, CPartnerProbeDatagram::kBaseNetSize)) return 1;
  binary & m_stRecord.m_abyBytes;
  for (ProbeBaseNetEntry& stEntry : m_stRecord.m_astEntry) {
    binary & stEntry.m_byByte1 & stEntry.m_byByte2 & stEntry.m_abyMacAddress;
    for (auto& acAddress : stEntry.m_aszAddress) CPartnerProbeDatagram::Text(binary, acAddress);
    binary & stEntry.m_adwValue;
  }
  CPartnerProbeDatagram::Text(binary, m_stRecord.m_szAddress);
  CPartnerProbeDatagram::Words16(binary, m_stRecord.m_awValue);
  binary & m_stRecord.m_adwValue & m_stRecord.m_adwTail;
  return 0;
}

}  // namespace NWPartnerProbe
