/*
 * Maps the request that sets the decoder configuration to XML.
 */
#include "CPacketSetDecoderConfig.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketSetDecoderConfig::CPacketSetDecoderConfig() : IPacketBase(kCommandID) {
  // The same caption as the array in the configuration answer uses.
  m_arrDecChNum.SetCaption("DecChNum");
}

int CPacketSetDecoderConfig::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DecodeMode", m_dwDecodeMode);
  xml& m_arrDecChNum;
  return 0;
}

}  // namespace NWRemoteCommand
