/*
 * Names the four attributes of a data check: channel, major and minor type, and the year and month
 * text.
 */
#include "CPacketDataExistCheck.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketDataExistCheck::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("MajorType", m_dwMajorType);
  xml.Attribute("MinorType", m_dwMinorType);
  xml.Attribute("YearMonth", m_acYearMonth);
  return 0;
}

}  // namespace NWRemoteCommand
