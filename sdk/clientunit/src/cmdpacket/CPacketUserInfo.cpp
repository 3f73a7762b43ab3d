#include "CPacketUserInfo.h"

#include <cstdio>
#include <cstdlib>

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketUserInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    m_acLimitMacText[0] = '\0';
    TCfgElement::Serialize(xml);
    if (m_record.Valid == 1) {
      // Each number's low byte; numbers the text lacks leave their byte 0. strtol, not sscanf:
      // the text is the device's, and a number too large for an int must not be undefined.
      const char* pszNext = m_acLimitMacText;
      for (int i = 0; i < 6; ++i) {
        char* pszEnd = nullptr;
        long lValue = std::strtol(pszNext, &pszEnd, 10);
        if (pszEnd == pszNext) break;
        m_record.LimitMac[i] = static_cast<uint8_t>(static_cast<unsigned long>(lValue));
        pszNext = pszEnd;
      }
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
