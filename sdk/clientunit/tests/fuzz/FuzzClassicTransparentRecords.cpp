// Feeds arbitrary byte streams to a classic transparent channel's reader of the device's records
// (CTransparentRecordReaderClassic), in deliveries of arbitrary sizes. Input
// layout: byte 0 the segmentation (see FuzzSegmentTransfer.h), the rest the device's stream.
//
// Checked: every record handed on has a known marker and at most 1024 bytes, all readable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CTransparentRecordReaderClassic.h"
#include "FuzzSegmentTransfer.h"
#include "SdkLog.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

void OnRecord(uint32_t dwMarker, uint32_t, const uint8_t* pbyData, uint32_t dwLength) {
  Check(dwMarker == ApplicationLayer::CTransparentRecordReaderClassic::kMarkerAnswer ||
        dwMarker == ApplicationLayer::CTransparentRecordReaderClassic::kMarkerDevice);
  Check(dwLength <= ApplicationLayer::CTransparentRecordReaderClassic::kDataSize);
  volatile uint8_t bySum = 0;
  for (uint32_t i = 0; i < dwLength; ++i) bySum = bySum + pbyData[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbyData, std::size_t size) {
  if (size < 1) return 0;
  SdkLogging::SetOutputSink(&DiscardLine, nullptr);
  ApplicationLayer::CTransparentRecordReaderClassic cRecords;
  FuzzSupport::CSegmentTransfer transfer(pbyData + 1, size - 1, pbyData[0]);
  uint8_t abyChunk[4096];
  for (;;) {
    uint32_t dwGot = sizeof abyChunk;
    if (transfer.Receive(dwGot, abyChunk) != 0 || dwGot == 0) break;
    cRecords.Process(abyChunk, dwGot, &OnRecord);
  }
  return 0;
}
