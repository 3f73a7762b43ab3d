#include "CPacketChannelInfo.h"

#include "CCfgNameUnits.h"
#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketChannelInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    char16_t aName[kNameUnits] = {};
    CCfgNameUnits::Read(xml, aName);
    TCfgElement::Serialize(xml);
    for (int i = 0; i < kNameUnits; ++i) m_record.Name[i] = aName[i];
    return 0;
  }
  // The name travels also when the position does not.
  if (xml.IsEncoding()) CCfgNameUnits::Write(xml, m_record.Name);
  return TCfgElement::Serialize(xml);
}

}  // namespace CmdPacket
