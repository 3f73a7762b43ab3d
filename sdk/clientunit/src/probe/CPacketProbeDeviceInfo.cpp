/*
 * Lays out a device information record in its wire order, the same routine encoding and decoding
 * it once the size check has passed.
 */
#include "CPacketProbeDeviceInfo.h"

#include "CPartnerProbeDatagram.h"
#include "SdkLog.h"

namespace NWPartnerProbe {

int CPacketProbeDeviceInfo::Serialize(SerializeObject::CSerializeBinary& binary) {
  if (!CPartnerProbeDatagram::Fits(binary, CPartnerProbeDatagram::kDeviceInfoSize)) {
    SDK_LOG_FAILED();
    return 1;
  }
  binary & m_stInfo.m_byDeviceType & m_stInfo.m_byByte1 & m_stInfo.m_byByte2;
  binary & m_stInfo.m_byByte3 & m_stInfo.m_abyMacAddress;
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szIpAddress);
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szAddress2);
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szAddress3);
  CPartnerProbeDatagram::Text(binary, m_stInfo.m_szAddress4);
  CPartnerProbeDatagram::Words16(binary, m_stInfo.m_awValue);
  // Reserved gets only a byte count, so the member's own value never reaches the stream; it is
  // cleared in both directions.
  CPartnerProbeDatagram::Reserved(binary, sizeof m_stInfo.m_wReserved);
  m_stInfo.m_wReserved = 0;
  binary & m_stInfo.m_adwValue;
  return 0;
}

}  // namespace NWPartnerProbe
