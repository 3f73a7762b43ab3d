/*
 * Lays out the second-IP record field by field, with one routine for both encoding and decoding;
 * m_wZero is cleared and stays out of the stream.
 */
#include "CPacketProbe2ndIPInfo.h"

#include "CPartnerProbeDatagram.h"

namespace NWPartnerProbe {

int CPacketProbe2ndIPInfo::Serialize(SerializeObject::CSerializeBinary& binary) {
  binary & m_stInfo.m_abyMacAddress;
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szIpAddress);
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szNetMask);
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szGateway);
  m_stInfo.m_wZero = 0;
  binary & m_stInfo.m_adwValue[0] & m_stInfo.m_adwValue[1];
  return 0;
}

}  // namespace NWPartnerProbe
