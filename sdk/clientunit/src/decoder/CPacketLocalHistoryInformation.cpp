/*
 * Maps a history time range, its two enable values and a stream type to XML.
 */
#include "CPacketLocalHistoryInformation.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

// The base gets 0 here instead of a kCommandID; the captions tell the two times apart.
CPacketLocalHistoryInformation::CPacketLocalHistoryInformation() : IPacketBase(0) {
  m_cBeginTime.SetCaption("BeginTime");
  m_cEndTime.SetCaption("EndTime");
}

int CPacketLocalHistoryInformation::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Enable", m_dwEnable);
  xml.Attribute("EnableEndTime", m_dwEnableEndTime);
  xml& m_cBeginTime;
  xml& m_cEndTime;
  xml.Attribute("StreamType", m_dwStreamType);
  return 0;
}

}  // namespace NWRemoteCommand
