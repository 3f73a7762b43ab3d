#pragma once

// The 8-byte descriptor of the transfers and channels (file upload 4, file download 5,
// transparent channel 6, logo upload 11): a command or item kind and a second word (a length or
// a result), big-endian. The four classes differ only in type id.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace NWCommunicationEngine {

class CMediaPacketCommandDepict : public IMediaPacketBase {
 public:
  static constexpr uint32_t kSize = 8;

  ~CMediaPacketCommandDepict() override = default;

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    binary & m_dwCommand & m_dwValue;
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = kSize;
    return 0;
  }
  // Copies both words into another descriptor of this layout.
  int CopyTo(IMediaPacketBase* pOther) const override {
    auto* pTarget = dynamic_cast<CMediaPacketCommandDepict*>(pOther);
    if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
    pTarget->m_dwCommand = m_dwCommand;
    pTarget->m_dwValue = m_dwValue;
    return 0;
  }

  uint32_t m_dwCommand = 0;
  uint32_t m_dwValue = 0;

 protected:
  explicit CMediaPacketCommandDepict(uint32_t dwTypeID) : IMediaPacketBase(dwTypeID) {}
  CMediaPacketCommandDepict(const CMediaPacketCommandDepict&) = default;
  CMediaPacketCommandDepict& operator=(const CMediaPacketCommandDepict&) = default;
};

}  // namespace NWCommunicationEngine
