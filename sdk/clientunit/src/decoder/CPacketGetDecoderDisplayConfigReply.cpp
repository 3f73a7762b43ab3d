/*
 * Maps the display configuration answer to XML; the code's attribute is spelled dwCmdReply, with
 * the prefix.
 */
#include "CPacketGetDecoderDisplayConfigReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderDisplayConfigReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("dwCmdReply", m_dwCmdReply);
  xml& m_cDecoderDisplayConfig;
  return 0;
}

}  // namespace NWRemoteCommand
