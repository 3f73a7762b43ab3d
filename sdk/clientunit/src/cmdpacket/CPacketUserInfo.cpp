#include "CPacketUserInfo.h"

#include <cstdio>

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketUserInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    m_acLimitMacText[0] = '\0';
    TCfgElement::Serialize(xml);
    if (m_record.Valid == 1) {
      // Each number's low byte; numbers the text lacks leave their byte 0.
      int aiByte[6] = {0, 0, 0, 0, 0, 0};
      std::sscanf(m_acLimitMacText, "%d %d %d %d %d %d", &aiByte[0], &aiByte[1], &aiByte[2],
                  &aiByte[3], &aiByte[4], &aiByte[5]);
      for (int i = 0; i < 6; ++i) m_record.LimitMac[i] = static_cast<uint8_t>(aiByte[i]);
    }
    return 0;
  }
  if (xml.IsEncoding() && m_record.Valid == 1) {
    std::snprintf(m_acLimitMacText, sizeof(m_acLimitMacText), "%d %d %d %d %d %d",
                  m_record.LimitMac[0], m_record.LimitMac[1], m_record.LimitMac[2],
                  m_record.LimitMac[3], m_record.LimitMac[4], m_record.LimitMac[5]);
  }
  return TCfgElement::Serialize(xml);
}

}  // namespace CmdPacket
