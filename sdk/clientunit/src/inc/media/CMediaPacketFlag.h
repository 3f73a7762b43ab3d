#pragma once

// The descriptor of the first message on a new media connection: the media session identifier
// that the device handed out in the reply to the stream's create request. 4 bytes, big-endian.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace NWCommunicationEngine {

class CMediaPacketFlag : public IMediaPacketBase {
 public:
  static constexpr uint32_t kSize = 4;

  CMediaPacketFlag() : IMediaPacketBase(0) {}
  ~CMediaPacketFlag() override = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    binary & m_dwMediaSession;
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  int GetMediaSession(uint32_t& dwMediaSession) const {
    dwMediaSession = m_dwMediaSession;
    return 0;
  }
  int SetMediaSession(uint32_t dwMediaSession) {
    m_dwMediaSession = dwMediaSession;
    return 0;
  }

  uint32_t m_dwMediaSession = 0;
};

}  // namespace NWCommunicationEngine
