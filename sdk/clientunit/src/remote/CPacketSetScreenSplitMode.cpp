/*
 * Hands the screen, split number and channel list to the serializer as named attributes, then
 * returns 0.
 */
#include "CPacketSetScreenSplitMode.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketSetScreenSplitMode::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("ScreenDev", m_dwScreenDev);
  xml.Attribute("SplitNum", m_dwSplitNum);
  xml.Attribute("ChanList", m_acChanList);
  return 0;
}

}  // namespace NWRemoteCommand
