/*
 * Names the six attributes of a PTZ command: the channel, the image format and four numbered
 * parameters, passed on without interpretation.
 */
#include "CPacketPtzControl.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketPtzControl::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("ImageFormat", m_dwImageFormat);
  xml.Attribute("Param1", m_dwParam1);
  xml.Attribute("Param2", m_dwParam2);
  xml.Attribute("Param3", m_dwParam3);
  xml.Attribute("Param4", m_dwParam4);
  return 0;
}

}  // namespace NWRemoteCommand
