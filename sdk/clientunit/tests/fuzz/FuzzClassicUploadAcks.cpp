// Feeds arbitrary byte streams to a classic upload's reader of the device's acknowledgements
// (CUploadAckReaderClassic), in deliveries of arbitrary sizes. Input layout: byte 0 the
// segmentation (see FuzzSegmentTransfer.h), byte 1 the upload's kind, the rest the device's
// stream.
//
// Checked: the count of acknowledgements only grows and never exceeds one per 16 bytes given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CUploadAckReaderClassic.h"
#include "FuzzSegmentTransfer.h"
#include "SdkLog.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbyData, std::size_t size) {
  if (size < 2) return 0;
  SdkLogging::SetOutputSink(&DiscardLine, nullptr);
  ApplicationLayer::CUploadAckReaderClassic cAcks;
  cAcks.Reset(pbyData[1]);
  uint64_t qwAcks = 0;
  FuzzSupport::CSegmentTransfer transfer(pbyData + 2, size - 2, pbyData[0]);
  uint8_t abyChunk[4096];
  uint64_t qwGiven = 0;
  for (;;) {
    uint32_t dwGot = sizeof abyChunk;
    if (transfer.Receive(dwGot, abyChunk) != 0 || dwGot == 0) break;
    qwGiven += dwGot;
    const uint32_t dwCounted = cAcks.Process(abyChunk, dwGot, [&] { ++qwAcks; });
    Check(dwCounted <= dwGot / ApplicationLayer::CUploadAckReaderClassic::kAckSize + 1);
    Check(qwAcks * ApplicationLayer::CUploadAckReaderClassic::kAckSize <= qwGiven);
  }
  return 0;
}
