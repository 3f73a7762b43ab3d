/*
 * Serializes the display settings of a decoder, with the channel array between the plain
 * attributes.
 */
#include "CPacketDecoderDisplayConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketDecoderDisplayConfig::CPacketDecoderDisplayConfig() : IPacketBase(0) {
  m_arrChannel.SetCaption("Channel");
}

int CPacketDecoderDisplayConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("VGAResolution", m_dwVGAResolution);
  xml.Attribute("ScreenControlStatusValue", m_dwScreenControlStatusValue);
  // CDecoderRecordCopy reads and writes 64 entries of this array.
  xml& m_arrChannel;
  xml.Attribute("EnlargeWindow", m_dwEnlargeWindow);
  return 0;
}

}  // namespace NWRemoteCommand
