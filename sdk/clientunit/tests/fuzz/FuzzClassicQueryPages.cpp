// Feeds arbitrary page answers to the reader of the classic record-file and device-log queries
// (CPagedQueryClassic::ProcessAnswer) as the media session hands them over: the bytes kept when
// the query answers 1, dropped when it answers 0. Input layout: byte 0 the query (bit 0: log
// query) and the pages requested (bits 1-7), byte 1 the segmentation (see FuzzSegmentTransfer.h),
// the rest the device's stream.
//
// Checked: the answer is 0 or 1; every queued record has the query's record size; the status is
// one the query knows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CMediaPacketLogQueryClassicDepict.h"
#include "CPagedQueryClassic.h"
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
  const bool bLog = (pbyData[0] & 1) != 0;
  const uint32_t dwPages = pbyData[0] >> 1;
  // The two queries' shapes: record size, request code, the wait, the answer for an error.
  const uint32_t dwRecordSize = bLog ? 52 : 272;
  ApplicationLayer::CPagedQueryClassic cQuery(
      dwRecordSize,
      bLog ? NWLogQuery::CMediaPacketLogQueryClassicDepict::kRequestCodeLogQuery
           : NWLogQuery::CMediaPacketLogQueryClassicDepict::kRequestCodeFileQuery,
      0, bLog ? 2 : 1);
  FuzzSupport::CSegmentTransfer transfer(pbyData + 2, size - 2, pbyData[1]);
  std::vector<uint8_t> vecHeld;
  uint8_t abyChunk[4096];
  for (;;) {
    uint32_t dwGot = sizeof abyChunk;
    if (transfer.Receive(dwGot, abyChunk) != 0 || dwGot == 0) break;
    vecHeld.insert(vecHeld.end(), abyChunk, abyChunk + dwGot);
    const int iAnswer =
        cQuery.ProcessAnswer(vecHeld.data(), static_cast<uint32_t>(vecHeld.size()), dwPages);
    Check(iAnswer == 0 || iAnswer == 1);
    if (iAnswer == 0) vecHeld.clear();
    const uint32_t dwStatus = cQuery.GetStatus();
    Check(dwStatus >= 1000 && dwStatus <= 1005);
  }
  ApplicationLayer::CPagedQueryClassic::Record vecRecord;
  while (cQuery.TakeQueued(vecRecord)) Check(vecRecord.size() == dwRecordSize);
  return 0;
}
