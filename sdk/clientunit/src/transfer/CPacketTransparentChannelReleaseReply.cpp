/*
 * Brings back the CmdReply that CTransparentChannel returns as the result of its disconnect.
 */
#include "CPacketTransparentChannelReleaseReply.h"

#include "CSerializeXML.h"

namespace NWTransparentChannel {

int CPacketTransparentChannelReleaseReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  return 0;
}

}  // namespace NWTransparentChannel
