#pragma once

// The base of binary command packets (the device probe datagrams and the classic protocol): the
// same operations as the media packets, kept as an interface of its own so that the two factory
// tables and processors cannot be mixed up.

#include <cstdint>

#include "ISerializeBinaryObject.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

class IBinaryPacketBase : public SerializeObject::ISerializeBinaryObject {
 public:
  virtual int GetSize(uint32_t& dwSize) const = 0;
  ~IBinaryPacketBase() override = default;

  virtual int CopyTypeID(const IBinaryPacketBase* pOther) {
    uint32_t dwTypeID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwTypeID) != 0) return 1;
    m_dwTypeID = dwTypeID;
    return 0;
  }
  virtual int CheckTypeID(const IBinaryPacketBase* pOther) const {
    uint32_t dwTypeID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwTypeID) != 0) {
      SDK_LOG_WORD_AS("NWCommunicationEngine::IBinaryPacketBase::CheckTypeID", "Failed");
      return 1;
    }
    return CompareTypeID(dwTypeID);
  }
  virtual int CompareTypeID(uint32_t dwTypeID) const { return dwTypeID != m_dwTypeID ? 1 : 0; }
  virtual int GetTypeID(uint32_t& dwTypeID) const {
    dwTypeID = m_dwTypeID;
    return 0;
  }
  virtual int CopyTo(IBinaryPacketBase* pOther) const {
    if (pOther != nullptr) pOther->CopyTypeID(this);
    return 0;
  }

 protected:
  explicit IBinaryPacketBase(uint32_t dwTypeID = 0) : m_dwTypeID(dwTypeID) {}
  IBinaryPacketBase(const IBinaryPacketBase&) = default;
  IBinaryPacketBase& operator=(const IBinaryPacketBase&) = default;

  uint32_t m_dwTypeID;
};

}  // namespace NWCommunicationEngine
