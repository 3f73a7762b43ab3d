#pragma once

// What the descriptors of the classic media connections have in common. They are built by the
// classic stack for one send each and never made by a factory, so their type id is 0. On the
// classic connection the serialiser runs little-endian with the count prefix off; the descriptor
// is the whole message (or, for talk-back audio, its head).
//
// TDerived names two sizes: kWireSize, the bytes Serialize writes on the classic connection, and
// kSizeAnswer, what GetSize answers (the two differ for the upload block and the transparent
// channel block; the classic stack sends what Serialize writes and never asks GetSize). TDerived
// may hide CopyFields to copy less than every field.

#include <cstdint>

#include "CSerializeBinary.h"
#include "IMediaPacketBase.h"

namespace NWCommunicationEngine {

template <typename TDerived>
class TMediaPacketClassicDepict : public IMediaPacketBase {
 public:
  ~TMediaPacketClassicDepict() override = default;

  int GetSize(uint32_t& dwSize) const override {
    dwSize = TDerived::kSizeAnswer;
    return 0;
  }
  // Copies this descriptor's fields into another of the same class; anything else takes only the
  // type id, as every media packet does.
  int CopyTo(IMediaPacketBase* pOther) const override {
    auto* pTarget = dynamic_cast<TDerived*>(pOther);
    if (pTarget == nullptr) return IMediaPacketBase::CopyTo(pOther);
    if (pTarget != this) static_cast<const TDerived&>(*this).CopyFields(*pTarget);
    return 0;
  }

 protected:
  TMediaPacketClassicDepict() : IMediaPacketBase(0) {}
  TMediaPacketClassicDepict(const TMediaPacketClassicDepict&) = default;
  TMediaPacketClassicDepict& operator=(const TMediaPacketClassicDepict&) = default;

  void CopyFields(TDerived& target) const { target = static_cast<const TDerived&>(*this); }

  // The result of a Serialize: 1 when a field did not fit (a short message, a small buffer) or
  // the serialiser was in neither mode since dwFailedBefore was taken, else 0.
  static int FieldsResult(const SerializeObject::CSerializeBinary& binary,
                          uint32_t dwFailedBefore) {
    return binary.Failed() != dwFailedBefore ? 1 : 0;
  }
};

}  // namespace NWCommunicationEngine
