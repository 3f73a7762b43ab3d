/*
 * Lays out the wireless connection record for both directions after checking its size; the
 * reserved word takes its place in the stream, but its member is cleared rather than filled from
 * it.
 */
#include "CPacketProbeWlanConnectionConfig.h"

namespace NWPartnerProbe {

int CPacketProbeWlanConnectionConfig::Serialize(SerializeObject::CSerializeBinary& binary) {
  if (!CPartnerProbeDatagram::Fits(binary, CPartnerProbeDatagram::kWlanConnectionSize)) return 1;
  binary & m_stRecord.m_adwHead;
  CPartnerProbeDatagram::Text(binary, m_stRecord.m_szText1);
  CPartnerProbeDatagram::Text(binary, m_stRecord.m_szText2);
  CPartnerProbeDatagram::Text(binary, m_stRecord.m_szText3);
  CPartnerProbeDatagram::Reserved(binary, sizeof m_stRecord.m_wReserved);
  m_stRecord.m_wReserved = 0;
  binary & m_stRecord.m_adwValue;
  return 0;
}

}  // namespace NWPartnerProbe
