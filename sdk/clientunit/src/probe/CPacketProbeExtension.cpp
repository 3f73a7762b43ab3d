#include "CPacketProbeExtension.h"

#include "CPartnerProbeDatagram.h"

namespace NWPartnerProbe {

int CPacketProbeExtension::Serialize(SerializeObject::CSerializeBinary& binary) {
  // The one value of the datagrams that travels most significant byte first: two single bytes.
  uint8_t abyValue[2] = {static_cast<uint8_t>(m_wValue >> 8), static_cast<uint8_t>(m_wValue)};
  if (CPartnerProbeDatagram::Fits(binary, sizeof abyValue)) {
    binary & abyValue[0] & abyValue[1];
    m_wValue = static_cast<uint16_t>(abyValue[0] << 8 | abyValue[1]);
  }
  CPartnerProbeDatagram::Text(binary, m_acText1);
  CPartnerProbeDatagram::Text(binary, m_acText2);
  CPartnerProbeDatagram::Text(binary, m_acText3);
  CPartnerProbeDatagram::Text(binary, m_acText4);
  CPartnerProbeDatagram::Text(binary, m_acText5);
  return 0;
}

}  // namespace NWPartnerProbe
