/*
 * Maps a date and time to XML as six separate attributes, with no calendar or range check.
 */
#include "CTimeInfo.h"

#include "CSerializeXML.h"

int CTimeInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Year", m_wYear);
  xml.Attribute("Month", m_wMonth);
  xml.Attribute("Day", m_wDay);
  xml.Attribute("Hour", m_wHour);
  xml.Attribute("Minute", m_wMinute);
  xml.Attribute("Second", m_wSecond);
  return 0;
}
