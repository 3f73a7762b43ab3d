/*
 * Maps the decoder configuration answer to XML, mixing plain attributes with two captioned arrays.
 */
#include "CPacketGetDecoderConfigReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketGetDecoderConfigReply::CPacketGetDecoderConfigReply() : IPacketBase(kCommandID) {
  // The captions name the two arrays, and Serialize passes none, so they are set before it can
  // run.
  m_arrChannelNum.SetCaption("ChannelNum");
  m_arrDecChNum.SetCaption("DecChNum");
}

int CPacketGetDecoderConfigReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_arrChannelNum;
  xml.Attribute("DecodeMode", m_dwDecodeMode);
  xml.Attribute("DecodeCapacity", m_dwDecodeCapacity);
  xml& m_arrDecChNum;
  return 0;
}

}  // namespace NWRemoteCommand
