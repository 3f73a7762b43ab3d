/*
 * Serializes the reply to a loop configuration query: reply code, enable flag, pool time and
 * source list.
 */
#include "CPacketGetDecoderChannelLoopConfigReply.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketGetDecoderChannelLoopConfigReply::CPacketGetDecoderChannelLoopConfigReply()
    : IPacketBase(kCommandID) {
  m_arrSource.SetCaption("Source");
}

int CPacketGetDecoderChannelLoopConfigReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("Enable", m_dwEnable);
  xml.Attribute("PoolTime", m_dwPoolTime);
  // The sources are serialized even when Enable is 0.
  xml& m_arrSource;
  return 0;
}

}  // namespace NWRemoteCommand
