/*
 * Names the two attributes of an image capture request, the channel and image format.
 */
#include "CPacketRemoteImageCapture.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteImageCapture::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("ImageFormat", m_dwImageFormat);
  return 0;
}

}  // namespace NWRemoteCommand
