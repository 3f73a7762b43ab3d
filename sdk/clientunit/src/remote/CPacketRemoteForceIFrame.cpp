/*
 * Names the single attribute of an I-frame request, the channel it concerns.
 */
#include "CPacketRemoteForceIFrame.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteForceIFrame::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  return 0;
}

}  // namespace NWRemoteCommand
