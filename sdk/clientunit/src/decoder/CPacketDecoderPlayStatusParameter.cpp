/*
 * Serializes one play status entry with its begin, end and current time and its parameter array.
 */
#include "CPacketDecoderPlayStatusParameter.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

CPacketDecoderPlayStatusParameter::CPacketDecoderPlayStatusParameter() : IPacketBase(0) {
  // The three times share one type, so the captions keep them apart.
  m_cBeginTime.SetCaption("BeginTime");
  m_cEndTime.SetCaption("EndTime");
  m_cCurrentTime.SetCaption("CurrentTime");
  m_arrPara.SetCaption("Para");
}

int CPacketDecoderPlayStatusParameter::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("StreamSourceTypeValue", m_dwStreamSourceTypeValue);
  xml.Attribute("EnableEndTime", m_dwEnableEndTime);
  xml& m_cBeginTime;
  xml& m_cEndTime;
  xml& m_cCurrentTime;
  xml.Attribute("PlayControlStatus", m_dwPlayControlStatus);
  // CDecoderRecordCopy takes six values from this array.
  xml& m_arrPara;
  return 0;
}

}  // namespace NWRemoteCommand
