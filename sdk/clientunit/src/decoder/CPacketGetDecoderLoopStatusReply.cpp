/*
 * Maps the loop status answer to XML: a channel number, the reply code and a captioned channel
 * array.
 */
#include "CPacketGetDecoderLoopStatusReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketGetDecoderLoopStatusReply::CPacketGetDecoderLoopStatusReply() : IPacketBase(kCommandID) {
  // Serialize hands over the array without a name, so its caption is set here.
  m_arrChannel.SetCaption("Channel");
}

int CPacketGetDecoderLoopStatusReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("ChannelNumber", m_dwChannelNumber);
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml& m_arrChannel;
  return 0;
}

}  // namespace NWRemoteCommand
