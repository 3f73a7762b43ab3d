/*
 * Moves a frame time between the message and KestoSystemTime. Values are copied as they come,
 * without a range check, so a month of 13 would pass through.
 */
#include "CMediaPacketStreamTime.h"

namespace NWRealStream {

int CMediaPacketStreamTime::Serialize(SerializeObject::CSerializeBinary& binary) {
  // The wire puts the day of week last.
  binary & m_wYear & m_wMonth & m_wDay & m_wHour & m_wMinute & m_wSecond & m_wMilliseconds &
      m_wDayOfWeek;
  return 0;
}

int CMediaPacketStreamTime::CopyTo(IMediaPacketBase* pOther) const {
  auto* pTarget = dynamic_cast<CMediaPacketStreamTime*>(pOther);
  if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
  if (pTarget != this) *pTarget = *this;
  return 0;
}

KestoSystemTime CMediaPacketStreamTime::ToSystemTime() const {
  // The initializers go by position: the struct has the day of week third, before the day, while
  // the message has it last. A change of the struct's order must be followed here.
  return KestoSystemTime{m_wYear,   m_wMonth,  m_wDayOfWeek, m_wDay,
                         m_wHour,   m_wMinute, m_wSecond,    m_wMilliseconds};
}

void CMediaPacketStreamTime::FromSystemTime(const KestoSystemTime& stTime) {
  m_wYear = stTime.m_wYear;
  m_wMonth = stTime.m_wMonth;
  m_wDayOfWeek = stTime.m_wDayOfWeek;
  m_wDay = stTime.m_wDay;
  m_wHour = stTime.m_wHour;
  m_wMinute = stTime.m_wMinute;
  m_wSecond = stTime.m_wSecond;
  m_wMilliseconds = stTime.m_wMilliseconds;
}

}  // namespace NWRealStream
