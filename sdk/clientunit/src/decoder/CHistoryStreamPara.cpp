/*
 * Passes a history request and its time span to the XML serializer.
 */
#include "CHistoryStreamPara.h"

#include "CSerializeXML.h"

CHistoryStreamPara::CHistoryStreamPara() : IPacketBase(kCommandID) {
  // Both times are of one type, so each needs its own caption to be told apart.
  m_cBeginTime.SetCaption("BeginTime");
  m_cEndTime.SetCaption("EndTime");
}

int CHistoryStreamPara::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("DiskGroup", m_dwDiskGroup);
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("EnableEndTime", m_dwEnableEndTime);
  xml& m_cBeginTime;
  xml& m_cEndTime;
  xml.Attribute("StreamType", m_dwStreamType);
  xml.Attribute("TransportType", m_dwTransportType);
  xml.Attribute("TaskType", m_dwTaskType);
  return 0;
}
