#pragma once

// The 44-byte descriptor that the voice stream (type id 3), the history stream (9) and the
// stream transfer (10) share, in wire order:
//   descriptor word A | descriptor word B | frame time (16) | descriptor word C | count (3) |
//   three reserved words
// Each service gives the words their meaning (the history stream: channel, unused, time, frame
// type, the stream flag in the first reserved word). The three classes differ only in type id.

#include <cstdint>

#include "CMediaPacketStreamTime.h"
#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace NWRealStream {

class CMediaPacketTimedDepict : public NWCommunicationEngine::IMediaPacketBase {
 public:
  static constexpr uint32_t kSize = 44;

  ~CMediaPacketTimedDepict() override = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;
  // 44; the frame time counts 24 should it fail to report its size.
  int GetSize(uint32_t& dwSize) const override;
  // Copies the fields into another descriptor of this layout (the type id is the target's own).
  int CopyTo(IMediaPacketBase* pOther) const override;

  uint32_t m_dwDescriptorA = 0;
  uint32_t m_dwDescriptorB = 0;
  CMediaPacketStreamTime m_cFrameTime;
  uint32_t m_dwDescriptorC = 0;
  uint32_t m_adwReserved[3] = {0, 0, 0};

 protected:
  explicit CMediaPacketTimedDepict(uint32_t dwTypeID) : IMediaPacketBase(dwTypeID) {}
  CMediaPacketTimedDepict(const CMediaPacketTimedDepict&) = default;
  CMediaPacketTimedDepict& operator=(const CMediaPacketTimedDepict&) = default;
};

}  // namespace NWRealStream
