/*
 * Hands the channel and record type to the serializer as attributes, then returns 0.
 */
#include "CPacketRemoteRecordControl.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketRemoteRecordControl::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("RecordType", m_dwRecordType);
  return 0;
}

}  // namespace NWRemoteCommand
