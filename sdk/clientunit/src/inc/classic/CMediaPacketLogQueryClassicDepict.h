#pragma once

// The request for the next page of results of a classic log query or record-file query, 12 bytes
// little-endian:
//   0 sequence number (the query's page counter, one more with each request) | 4 request code |
//   8 reserved

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace NWLogQuery {

class CMediaPacketLogQueryClassicDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<CMediaPacketLogQueryClassicDepict> {
 public:
  static constexpr uint32_t kWireSize = 12;
  static constexpr uint32_t kSizeAnswer = kWireSize;
  static constexpr uint32_t kRequestCodeLogQuery = 0x00461228;
  static constexpr uint32_t kRequestCodeFileQuery = 0x00612150;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field of one request.
  void SetRequest(uint32_t dwSequenceNumber, uint32_t dwRequestCode) {
    m_dwSequenceNumber = dwSequenceNumber;
    m_dwRequestCode = dwRequestCode;
    m_dwReserved = 0;
  }

  uint32_t m_dwSequenceNumber = 0;
  uint32_t m_dwRequestCode = 0;
  uint32_t m_dwReserved = 0;
};

}  // namespace NWLogQuery
