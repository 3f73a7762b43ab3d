#include "CUploadAckReaderClassic.h"

#include <cstdio>

#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

bool IsMagic(const uint8_t* pby) {
  return pby[0] == 0x78 && pby[1] == 0x56 && pby[2] == 0x34 && pby[3] == 0x12;
}

}  // namespace

uint32_t CUploadAckReaderClassic::Process(const uint8_t* pbyData, uint32_t dwLength,
                                          const std::function<void()>& fnAck) {
  m_cBytes.Append(pbyData, dwLength);
  uint32_t dwCounted = 0;
  uint32_t dwDropped = 0;
  while (m_cBytes.Seek(IsMagic, dwDropped)) {
    if (dwDropped > 0) std::printf("头部有非法数据。\n");
    if (m_cBytes.Size() < kAckSize) {
      std::printf("过短,可能还没有完全接受完!\n");
      break;
    }
    const uint8_t* pby = m_cBytes.Data();
    const bool bAck = CRecordScannerClassic::ReadHalf(pby + 4) == m_wKind &&
                      CRecordScannerClassic::ReadWord(pby + 8) == kAckCode;
    m_cBytes.Consume(kAckSize);
    if (!bAck) {
      SDK_LOG_FAILED();
      continue;
    }
    ++dwCounted;
    if (fnAck) fnAck();
  }
  if (dwDropped > 0 && m_cBytes.Size() < 4) std::printf("参数 magicid 检查无效。\n");
  return dwCounted;
}

}  // namespace ApplicationLayer
