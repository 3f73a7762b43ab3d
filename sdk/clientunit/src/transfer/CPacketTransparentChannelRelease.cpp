/*
 * Names the transparent channel to release by the MediaFlag its creation reply gave.
 */
#include "CPacketTransparentChannelRelease.h"

#include "CSerializeXML.h"

namespace NWTransparentChannel {

int CPacketTransparentChannelRelease::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  return 0;
}

}  // namespace NWTransparentChannel
