/*
 * Asks for a transparent channel by major and minor type, which CTransparentChannel fills in, and
 * four parameters that it leaves as they are.
 */
#include "CPacketTransparentChannelCreate.h"

#include "CSerializeXML.h"

namespace NWTransparentChannel {

int CPacketTransparentChannelCreate::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MajorType", m_dwMajorType);
  xml.Attribute("MinorType", m_dwMinorType);
  xml.Attribute("Param1", m_dwParam1);
  xml.Attribute("Param2", m_dwParam2);
  xml.Attribute("Param3", m_dwParam3);
  xml.Attribute("Param4", m_dwParam4);
  return 0;
}

}  // namespace NWTransparentChannel
