#pragma once

// The classic playback's seek, 40 bytes little-endian: the playback head with command 21 and
// parameter length 24, then the target time as six 32-bit words.
//   0 magic 0x05011151 | 4 command 21 | 8 reserved | 12 parameter length 24 |
//   16 year | 20 month | 24 day | 28 hour | 32 minute | 36 second

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace ApplicationLayer {

class CMediaPacketHistoryStreamClassicSetPosDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<
          CMediaPacketHistoryStreamClassicSetPosDepict> {
 public:
  static constexpr uint32_t kWireSize = 40;
  static constexpr uint32_t kSizeAnswer = kWireSize;
  static constexpr uint32_t kMagic = 0x05011151;
  static constexpr uint32_t kCommandSetPosition = 21;
  // The six time words after the head.
  static constexpr uint32_t kParameterLength = 24;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field for a seek to the given time; the caller's 16-bit time fields are widened.
  void SetTarget(uint16_t wYear, uint16_t wMonth, uint16_t wDay, uint16_t wHour, uint16_t wMinute,
                 uint16_t wSecond) {
    m_dwMagic = kMagic;
    m_dwCommand = kCommandSetPosition;
    m_dwReserved = 0;
    m_dwParameterLength = kParameterLength;
    m_dwYear = wYear;
    m_dwMonth = wMonth;
    m_dwDay = wDay;
    m_dwHour = wHour;
    m_dwMinute = wMinute;
    m_dwSecond = wSecond;
  }

  uint32_t m_dwMagic = 0;
  uint32_t m_dwCommand = 0;
  uint32_t m_dwReserved = 0;
  uint32_t m_dwParameterLength = 0;
  uint32_t m_dwYear = 0;
  uint32_t m_dwMonth = 0;
  uint32_t m_dwDay = 0;
  uint32_t m_dwHour = 0;
  uint32_t m_dwMinute = 0;
  uint32_t m_dwSecond = 0;
};

}  // namespace ApplicationLayer
