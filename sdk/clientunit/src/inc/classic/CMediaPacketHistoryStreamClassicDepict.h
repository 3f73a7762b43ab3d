#pragma once

// The 16-byte head of the classic playback's records, little-endian, in both directions:
//   0 magic 0x05011151 | 4 command | 8 reserved | 12 parameter length
// The playback sends it alone (parameter length 0): command 1 when it starts and again after a
// reconnection, 17 for position mode 1. The device's answers carry this head and then
// parameter-length bytes.

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace ApplicationLayer {

class CMediaPacketHistoryStreamClassicDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<
          CMediaPacketHistoryStreamClassicDepict> {
 public:
  static constexpr uint32_t kWireSize = 16;
  static constexpr uint32_t kSizeAnswer = kWireSize;
  static constexpr uint32_t kMagic = 0x05011151;
  static constexpr uint32_t kCommandPlay = 1;
  static constexpr uint32_t kCommandPosition = 17;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field of a command without parameters.
  void SetCommand(uint32_t dwCommand) {
    m_dwMagic = kMagic;
    m_dwCommand = dwCommand;
    m_dwReserved = 0;
    m_dwParameterLength = 0;
  }
  // The parameter length of a received head, checked against the bytes that follow the head in
  // the received data; 1 (and dwLength untouched) when it announces more than are there.
  int GetPayloadLength(uint32_t dwBytesFollowing, uint32_t& dwLength) const;

  uint32_t m_dwMagic = 0;
  uint32_t m_dwCommand = 0;
  uint32_t m_dwReserved = 0;
  uint32_t m_dwParameterLength = 0;
};

}  // namespace ApplicationLayer
