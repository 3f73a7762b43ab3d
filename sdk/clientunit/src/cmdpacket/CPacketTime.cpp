/*
 * Maps a date and time to XML attributes, under a caption that can be changed.
 */
#include "CPacketTime.h"

#include <cstring>

#include "CCfgAttributeList.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

CPacketTime::CPacketTime() : IPacketBase(0) { SetCaption(kDefaultCaption); }

int CPacketTime::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    m_record = TimeStruct{};
  } else if (!xml.IsEncoding()) {
    SDK_LOG_FAILED();
    return 0;
  }
  CCfgAttributeList attributes(xml);
  attributes.Bind("Year", m_record.Year)
      .Bind("Month", m_record.Month)
      .Bind("Day", m_record.Day)
      .Bind("Hour", m_record.Hour)
      .Bind("Minute", m_record.Minute)
      .Bind("Second", m_record.Second);
  return 0;
}

int CPacketTime::SetCaption(const char* pszCaption) {
  // A longer caption is cut to leave room for the terminator; null gives an empty one.
  std::size_t length = pszCaption != nullptr ? strnlen(pszCaption, kCaptionSize - 1) : 0;
  if (length > 0) std::memcpy(m_acCaption, pszCaption, length);
  m_acCaption[length] = '\0';
  return 0;
}

int CPacketTime::GetCaption(const char*& pszCaption) const {
  // With an empty caption the caller's pointer is left untouched. Otherwise it points into this
  // object, so a later SetCaption changes the text behind it.
  if (m_acCaption[0] == '\0') return 1;
  pszCaption = m_acCaption;
  return 0;
}

int CPacketTime::CopyTo(NWCommunicationEngine::IPacketBase* pOther) const {
  auto* pTarget = dynamic_cast<CPacketTime*>(pOther);
  if (pTarget == nullptr) return 1;
  // The target keeps its own caption.
  pTarget->m_record = m_record;
  return 0;
}

}  // namespace CmdPacket
