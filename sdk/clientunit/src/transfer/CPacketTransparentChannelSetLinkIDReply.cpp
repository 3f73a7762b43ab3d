/*
 * Reports how setting a link id went; CTransparentChannel turns a non-zero Result into 1.
 */
#include "CPacketTransparentChannelSetLinkIDReply.h"

#include "CSerializeXML.h"

namespace NWTransparentChannel {

int CPacketTransparentChannelSetLinkIDReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Result", m_dwResult);
  return 0;
}

}  // namespace NWTransparentChannel
