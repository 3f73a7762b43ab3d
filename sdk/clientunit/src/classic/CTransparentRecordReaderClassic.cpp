#include "CTransparentRecordReaderClassic.h"

#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

bool IsRecordMarker(const uint8_t* pby) {
  const uint32_t dwMarker = CRecordScannerClassic::ReadWord(pby);
  return dwMarker == CTransparentRecordReaderClassic::kMarkerAnswer ||
         dwMarker == CTransparentRecordReaderClassic::kMarkerDevice;
}

}  // namespace

uint32_t CTransparentRecordReaderClassic::Process(const uint8_t* pbyData, uint32_t dwLength,
                                                  const Record& fnRecord) {
  m_cBytes.Append(pbyData, dwLength);
  uint32_t dwRecords = 0;
  uint32_t dwDropped = 0;
  while (m_cBytes.Seek(IsRecordMarker, dwDropped)) {
    if (dwDropped > 0) SDK_LOG_TRACK();
    if (m_cBytes.Size() < kHeadSize) break;
    const uint8_t* pby = m_cBytes.Data();
    const uint32_t dwDataLength = CRecordScannerClassic::ReadWord(pby + 12);
    if (dwDataLength > kDataSize) {
      SDK_LOG_FAILED();
      m_cBytes.Consume(4);
      continue;
    }
    if (m_cBytes.Size() < kHeadSize + dwDataLength) break;
    ++dwRecords;
    if (fnRecord)
      fnRecord(CRecordScannerClassic::ReadWord(pby), CRecordScannerClassic::ReadWord(pby + 4),
               pby + kHeadSize, dwDataLength);
    m_cBytes.Consume(kHeadSize + dwDataLength);
  }
  return dwRecords;
}

}  // namespace ApplicationLayer
