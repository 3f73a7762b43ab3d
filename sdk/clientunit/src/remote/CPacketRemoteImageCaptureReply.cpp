/*
 * Hands the reply code, file size, file name and creation time to the serializer as named
 * attributes, then returns 0.
 */
#include "CPacketRemoteImageCaptureReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteImageCaptureReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("FileSize", m_dwFileSize);
  xml.Attribute("FileName", m_acFileName);
  xml.Attribute("CreateTime", m_acCreateTime);
  return 0;
}

}  // namespace NWRemoteCommand
