#pragma once

// The type-id operations shared by the binary packet interfaces (media packets and headers,
// binary command packets). TInterface is the interface itself, so that each interface compares
// only with its own kind; it names its CheckTypeID for the log line in kCheckTypeIDName.

#include <cstdint>

#include "ISerializeBinaryObject.h"
#include "SdkLog.h"

namespace CommonKit {

template <typename TInterface>
class TTypedPacketBase : public SerializeObject::ISerializeBinaryObject {
 public:
  // The encoded size in bytes; 0 on success.
  virtual int GetSize(uint32_t& dwSize) const = 0;
  ~TTypedPacketBase() override = default;

  // Takes the type id of another packet.
  virtual int CopyTypeID(const TInterface* pOther) {
    uint32_t dwTypeID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwTypeID) != 0) return 1;
    m_dwTypeID = dwTypeID;
    return 0;
  }
  // 0 when the other packet has the same type id; 1 otherwise, logged when it cannot tell.
  virtual int CheckTypeID(const TInterface* pOther) const {
    uint32_t dwTypeID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwTypeID) != 0) {
      SDK_LOG_WORD_AS(TInterface::kCheckTypeIDName, "Failed");
      return 1;
    }
    return CompareTypeID(dwTypeID);
  }
  // Non-zero when dwTypeID differs from the own type id.
  virtual int CompareTypeID(uint32_t dwTypeID) const { return dwTypeID != m_dwTypeID ? 1 : 0; }
  virtual int GetTypeID(uint32_t& dwTypeID) const {
    dwTypeID = m_dwTypeID;
    return 0;
  }
  // Copies this packet's contents into another packet of the same class. The base form copies
  // the type id only.
  virtual int CopyTo(TInterface* pOther) const {
    if (pOther != nullptr) pOther->CopyTypeID(static_cast<const TInterface*>(this));
    return 0;
  }

 protected:
  explicit TTypedPacketBase(uint32_t dwTypeID) : m_dwTypeID(dwTypeID) {}
  TTypedPacketBase(const TTypedPacketBase&) = default;
  TTypedPacketBase& operator=(const TTypedPacketBase&) = default;

  uint32_t m_dwTypeID;
};

}  // namespace CommonKit
