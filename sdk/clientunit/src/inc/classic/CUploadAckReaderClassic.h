#pragma once

// The device's acknowledgements of a classic upload as its raw media connection delivers them:
// 16-byte records (magic 78 56 34 12, the upload's kind, a word, code 4863, a word). Bytes before
// a magic are dropped, an incomplete record waits for its rest, and a record of another kind or
// code is no acknowledgement (it is dropped, not counted).

#include <cstdint>
#include <functional>

#include "CRecordScannerClassic.h"

namespace ApplicationLayer {

class CUploadAckReaderClassic {
 public:
  static constexpr uint32_t kAckSize = 16;
  static constexpr uint32_t kAckCode = 4863;

  void Reset(uint16_t wKind) {
    m_wKind = wKind;
    m_cBytes.Clear();
  }
  // fnAck() for every acknowledgement in the bytes; the number counted.
  uint32_t Process(const uint8_t* pbyData, uint32_t dwLength, const std::function<void()>& fnAck);

 private:
  uint16_t m_wKind = 0;
  CRecordScannerClassic m_cBytes{64 * 1024};
};

}  // namespace ApplicationLayer
