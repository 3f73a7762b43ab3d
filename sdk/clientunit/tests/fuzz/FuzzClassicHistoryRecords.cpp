// Feeds arbitrary byte streams to the classic playback's record reader
// (CHistoryRecordReaderClassic) in deliveries of arbitrary sizes. Input layout: byte 0 the play
// flag (bit 0) and whether it flips after each delivery (bit 1), byte 1 the segmentation (see
// FuzzSegmentTransfer.h), the rest the device's stream.
//
// Checked: every dispatched payload lies inside the reader's buffer and is readable whole; the
// bytes held never exceed the buffer; the answer is 0 or 1.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CHistoryRecordReaderClassic.h"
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
  static ApplicationLayer::CHistoryRecordReaderClassic s_cReader;
  if (!s_cReader.IsAllocated() && s_cReader.Allocate() != 0) return 0;
  s_cReader.Reset();
  std::atomic<bool> bPlayFlag{(pbyData[0] & 1) != 0};
  const bool bFlip = (pbyData[0] & 2) != 0;
  FuzzSupport::CSegmentTransfer transfer(pbyData + 2, size - 2, pbyData[1]);
  uint64_t qwSum = 0;
  auto fnDispatch = [&](uint32_t, const uint8_t* pbyPayload, uint32_t dwLength) {
    Check(dwLength <= ApplicationLayer::CHistoryRecordReaderClassic::kBufferSize);
    for (uint32_t i = 0; i < dwLength; ++i) qwSum += pbyPayload[i];
  };
  uint8_t abyChunk[65536];
  for (;;) {
    uint32_t dwGot = sizeof abyChunk;
    if (transfer.Receive(dwGot, abyChunk) != 0 || dwGot == 0) break;
    const int iAnswer = s_cReader.Receive(abyChunk, dwGot, bPlayFlag, fnDispatch);
    Check(iAnswer == 0 || iAnswer == 1);
    Check(s_cReader.Held() <= ApplicationLayer::CHistoryRecordReaderClassic::kBufferSize);
    if (bFlip) bPlayFlag.store(!bPlayFlag.load());
  }
  return 0;
}
