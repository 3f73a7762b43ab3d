#pragma once

// The base of every binary packet and header of the command and media connections (the command
// header, the media headers and descriptors). A class lists its wire fields in Serialize and
// names its fixed size; the type id tells classes apart where a factory table makes them.

#include <cstdint>

#include "ISerializeBinaryObject.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

class IMediaPacketBase : public SerializeObject::ISerializeBinaryObject {
 public:
  // The encoded size in bytes; 0 on success.
  virtual int GetSize(uint32_t& dwSize) const = 0;
  ~IMediaPacketBase() override = default;

  // Takes the type id of another packet.
  virtual int CopyTypeID(const IMediaPacketBase* pOther) {
    uint32_t dwTypeID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwTypeID) != 0) return 1;
    m_dwTypeID = dwTypeID;
    return 0;
  }
  // 0 when the other packet has the same type id; 1 otherwise, logged when it cannot tell.
  virtual int CheckTypeID(const IMediaPacketBase* pOther) const {
    uint32_t dwTypeID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwTypeID) != 0) {
      SDK_LOG_WORD_AS("NWCommunicationEngine::IMediaPacketBase::CheckTypeID", "Failed");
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
  virtual int CopyTo(IMediaPacketBase* pOther) const {
    if (pOther != nullptr) pOther->CopyTypeID(this);
    return 0;
  }

 protected:
  explicit IMediaPacketBase(uint32_t dwTypeID = 0) : m_dwTypeID(dwTypeID) {}
  IMediaPacketBase(const IMediaPacketBase&) = default;
  IMediaPacketBase& operator=(const IMediaPacketBase&) = default;

  uint32_t m_dwTypeID;
};

}  // namespace NWCommunicationEngine
