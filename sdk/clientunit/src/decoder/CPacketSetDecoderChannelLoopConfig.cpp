/*
 * Maps the loop configuration of one channel to XML, three attributes followed by the source
 * array.
 */
#include "CPacketSetDecoderChannelLoopConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketSetDecoderChannelLoopConfig::CPacketSetDecoderChannelLoopConfig() : IPacketBase(kCommandID) {
  // Names the array once per packet, since Serialize passes it without a name.
  m_arrSource.SetCaption("Source");
}

int CPacketSetDecoderChannelLoopConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("Enable", m_dwEnable);
  xml.Attribute("PoolTime", m_dwPoolTime);
  xml& m_arrSource;
  return 0;
}

}  // namespace NWRemoteCommand
