/*
 * Gives the four entries of the chroma array named XML attributes.
 */
#include "CPacketChannelChromaConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketChannelChromaConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  // Moving a name to another entry changes what that index means.
  xml.Attribute("Brightness", m_adwChroma[0]);
  xml.Attribute("Contrast", m_adwChroma[1]);
  xml.Attribute("Saturation", m_adwChroma[2]);
  xml.Attribute("Hue", m_adwChroma[3]);
  return 0;
}

}  // namespace NWRemoteCommand
