#pragma once

// The head of one classic talk-back audio frame, 12 bytes little-endian, followed in the same
// message by the audio bytes:
//   0 type (16 bits, 0) | 2 flags word (16 bits, 0x8001: fragment 1, last fragment) |
//   4 reserved | 8 length (12 + audio bytes)

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace NWRealStream {

class CMediaPacketVoiceStreamClassicDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<
          CMediaPacketVoiceStreamClassicDepict> {
 public:
  static constexpr uint32_t kWireSize = 12;
  static constexpr uint32_t kSizeAnswer = kWireSize;
  static constexpr uint16_t kFlags = 0x8001;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field for a frame of dwAudioBytes audio bytes; 1 and nothing changed when the length
  // with the head does not fit its 32-bit field.
  int SetAudioLength(uint32_t dwAudioBytes);
  // The audio bytes a received head announces, checked against the bytes that follow the head;
  // 1 (dwAudioBytes untouched) when the length is below the head or announces more than are
  // there.
  int GetAudioLength(uint32_t dwBytesFollowing, uint32_t& dwAudioBytes) const;

  uint16_t m_wType = 0;
  uint16_t m_wFlags = 0;
  uint32_t m_dwReserved = 0;
  uint32_t m_dwLength = 0;
};

}  // namespace NWRealStream
