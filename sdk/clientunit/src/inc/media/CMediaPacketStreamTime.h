#pragma once

// The time of a frame: eight 16-bit fields. In memory they stand in the order of the API's
// KestoSystemTime (year, month, day of week, day, hour, minute, second, millisecond), so that
// they can be handed on as one record; on the wire (16 bytes, big-endian) the order is year,
// month, day, hour, minute, second, millisecond, day of week.

#include <cstdint>

#include "CSerializeBinary.h"
#include "ClientApiTypes.h"
#include "IMediaPacketBase.h"
#include "MediaWireWords.h"

namespace NWRealStream {

class CMediaPacketStreamTime : public NWCommunicationEngine::IMediaPacketBase {
 public:
  static constexpr uint32_t kSize = 16;

  CMediaPacketStreamTime() : IMediaPacketBase(0) {}
  ~CMediaPacketStreamTime() override = default;
  CMediaPacketStreamTime(const CMediaPacketStreamTime&) = default;
  CMediaPacketStreamTime& operator=(const CMediaPacketStreamTime&) = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  // Copies all eight fields into another frame time.
  int CopyTo(IMediaPacketBase* pOther) const override;

  // Reads the 16 wire bytes at pby into the fields, as Serialize does when decoding; the caller
  // has checked that 16 bytes are there.
  void Decode(const uint8_t* pby) {
    using NWCommunicationEngine::LoadMediaHalfWord;
    m_wYear = LoadMediaHalfWord(pby);
    m_wMonth = LoadMediaHalfWord(pby + 2);
    m_wDay = LoadMediaHalfWord(pby + 4);
    m_wHour = LoadMediaHalfWord(pby + 6);
    m_wMinute = LoadMediaHalfWord(pby + 8);
    m_wSecond = LoadMediaHalfWord(pby + 10);
    m_wMilliseconds = LoadMediaHalfWord(pby + 12);
    m_wDayOfWeek = LoadMediaHalfWord(pby + 14);
  }

  KestoSystemTime ToSystemTime() const;
  void FromSystemTime(const KestoSystemTime& stTime);

  uint16_t m_wYear = 0;
  uint16_t m_wMonth = 0;
  uint16_t m_wDayOfWeek = 0;
  uint16_t m_wDay = 0;
  uint16_t m_wHour = 0;
  uint16_t m_wMinute = 0;
  uint16_t m_wSecond = 0;
  uint16_t m_wMilliseconds = 0;
};

}  // namespace NWRealStream
