/*
 * Maps a configuration request's version, main command and assist command to XML attributes.
 */
#include "CPacketGetCfg.h"

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketGetCfg::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Version", m_dwVersion);
  xml.Attribute("MainCmd", m_dwMainCmd);
  xml.Attribute("AssistCmd", m_dwAssistCmd);
  return 0;
}

}  // namespace CmdPacket
