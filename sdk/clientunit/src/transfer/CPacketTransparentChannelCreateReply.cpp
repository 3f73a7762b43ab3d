/*
 * Answers a channel's creation: a CmdReply of 0 means accepted, and MediaFlag then identifies the
 * channel.
 */
#include "CPacketTransparentChannelCreateReply.h"

#include "CSerializeXML.h"

namespace NWTransparentChannel {

int CPacketTransparentChannelCreateReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MediaFlag", m_dwMediaFlag);
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWTransparentChannel
