#pragma once

// The base of every binary packet and header of the command and media connections (the command
// header, the media headers and descriptors). A class lists its wire fields in Serialize and
// names its fixed size; the type id tells classes apart where a factory table makes them.

#include <cstdint>

#include "TTypedPacketBase.h"

namespace NWCommunicationEngine {

class IMediaPacketBase : public CommonKit::TTypedPacketBase<IMediaPacketBase> {
 public:
  static constexpr const char* kCheckTypeIDName =
      "NWCommunicationEngine::IMediaPacketBase::CheckTypeID";
  ~IMediaPacketBase() override = default;

 protected:
  explicit IMediaPacketBase(uint32_t dwTypeID = 0) : TTypedPacketBase(dwTypeID) {}
  IMediaPacketBase(const IMediaPacketBase&) = default;
  IMediaPacketBase& operator=(const IMediaPacketBase&) = default;
};

}  // namespace NWCommunicationEngine
