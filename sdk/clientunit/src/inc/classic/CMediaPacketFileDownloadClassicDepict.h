#pragma once

// The classic file download's request for the next block, 16 bytes little-endian:
//   0 sequence number | 4 word 1 (1) | 8 word 2 (0) | 12 word 3 (0)
// The same request starts the transfer. The sequence number is the download's running count of
// these requests, 0 for the first.

#include <cstdint>

#include "TMediaPacketClassicDepict.h"

namespace NWFileDownload {

class CMediaPacketFileDownloadClassicDepict
    : public NWCommunicationEngine::TMediaPacketClassicDepict<
          CMediaPacketFileDownloadClassicDepict> {
 public:
  static constexpr uint32_t kWireSize = 16;
  static constexpr uint32_t kSizeAnswer = kWireSize;

  int Serialize(SerializeObject::CSerializeBinary& binary) override;

  // Every field as the download sends it.
  void SetAcknowledgement(uint32_t dwSequenceNumber) {
    m_dwSequenceNumber = dwSequenceNumber;
    m_dwWord1 = 1;
    m_dwWord2 = 0;
    m_dwWord3 = 0;
  }

  uint32_t m_dwSequenceNumber = 0;
  uint32_t m_dwWord1 = 0;
  uint32_t m_dwWord2 = 0;
  uint32_t m_dwWord3 = 0;
};

}  // namespace NWFileDownload
