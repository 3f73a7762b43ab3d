#pragma once

// The device's answer to the session identifier: one 32-bit word, 0 when the identifier is
// accepted. It travels as the 4-byte descriptor of a message; the receiver knows it by that
// length while it waits for it.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace NWCommunicationEngine {

class CMediaPacketFlagReply : public IMediaPacketBase {
 public:
  static constexpr uint32_t kSize = 4;

  CMediaPacketFlagReply() : IMediaPacketBase(0) {}
  ~CMediaPacketFlagReply() override = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    binary & m_dwResult;
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }

  uint32_t m_dwResult = 0;
};

}  // namespace NWCommunicationEngine
