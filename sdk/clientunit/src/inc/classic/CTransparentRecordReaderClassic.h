#pragma once

// The device's records of a classic transparent channel as its raw media connection delivers
// them: a 16-byte head (marker 0x56784321 or 0x87564321, sequence, 0, length) and length data
// bytes, at most 1024. A delivery may hold several records or part of one, whose rest waits for
// the next delivery; bytes before a marker are dropped, and a head with an impossible length is
// no record (its marker is skipped).

#include <cstdint>
#include <functional>

#include "CRecordScannerClassic.h"

namespace ApplicationLayer {

class CTransparentRecordReaderClassic {
 public:
  static constexpr uint32_t kHeadSize = 16;
  static constexpr uint32_t kDataSize = 1024;
  static constexpr uint32_t kMarkerAnswer = 0x56784321;
  static constexpr uint32_t kMarkerDevice = 0x87564321;
  // fnRecord(marker, sequence, data, length).
  using Record = std::function<void(uint32_t, uint32_t, const uint8_t*, uint32_t)>;

  void Reset() { m_cBytes.Clear(); }
  // fnRecord for every whole record; the number of records.
  uint32_t Process(const uint8_t* pbyData, uint32_t dwLength, const Record& fnRecord);

 private:
  CRecordScannerClassic m_cBytes{64 * 1024};
};

}  // namespace ApplicationLayer
