#pragma once

// The base of binary command packets (the device probe datagrams and the classic protocol): the
// same operations as the media packets, as an interface of its own so that the two factory tables
// and processors cannot be mixed up.

#include <cstdint>

#include "TTypedPacketBase.h"

namespace NWCommunicationEngine {

class IBinaryPacketBase : public CommonKit::TTypedPacketBase<IBinaryPacketBase> {
 public:
  static constexpr const char* kCheckTypeIDName =
      "NWCommunicationEngine::IBinaryPacketBase::CheckTypeID";
  ~IBinaryPacketBase() override = default;

 protected:
  explicit IBinaryPacketBase(uint32_t dwTypeID = 0) : TTypedPacketBase(dwTypeID) {}
  IBinaryPacketBase(const IBinaryPacketBase&) = default;
  IBinaryPacketBase& operator=(const IBinaryPacketBase&) = default;
};

}  // namespace NWCommunicationEngine
