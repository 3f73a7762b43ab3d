/*
 * Cuts a byte stream that arrives in pieces of any size into records and passes their payloads to
 * a dispatch function. Receive appends the new bytes to a fixed buffer, making room when they do
 * not fit; Parse then dispatches the complete records and moves the unfinished rest to the front.
 * A record has a marker, a code at offset 4, a word at 8 and the payload length at 12, with the
 * payload after kHeadSize bytes. Allocate has to come first, as Receive ignores data without a
 * buffer.
 */
#include "CHistoryRecordReaderClassic.h"

#include <cstring>
#include <new>

#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

uint32_t ReadWord(const uint8_t* pby) {
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

bool IsMarker(const uint8_t* pby) {
  return pby[0] == 0x51 && pby[1] == 0x11 && pby[2] == 0x01 && pby[3] == 0x05;
}

// The first marker in [pbyData, pbyData + dwLength); dwLength when there is none.
uint32_t FindMarker(const uint8_t* pbyData, uint32_t dwLength) {
  for (uint32_t i = 0; i + 4 <= dwLength; ++i) {
    if (IsMarker(pbyData + i)) return i;
  }
  return dwLength;
}

}  // namespace

int CHistoryRecordReaderClassic::Allocate() {
  try {
    m_vecBuffer.assign(kBufferSize, 0);
  } catch (const std::bad_alloc&) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwHeld = 0;
  return 0;
}

void CHistoryRecordReaderClassic::Release() {
  m_vecBuffer.clear();
  m_vecBuffer.shrink_to_fit();
  m_dwHeld = 0;
}

int CHistoryRecordReaderClassic::Receive(const uint8_t* pbyData, uint32_t dwLength,
                                         const std::atomic<bool>& bPlayFlag,
                                         const Dispatch& fnDispatch) {
  if (pbyData == nullptr || dwLength == 0) {
    SDK_LOG_FAILED();
    return 0;
  }
  if (!IsAllocated()) return 0;
  int iAnswer = 0;
  // Added in 64 bits, because 100 held bytes plus a length of 4294967295 would wrap to 99 and seem
  // to fit.
  if (uint64_t{m_dwHeld} + dwLength > kBufferSize) {
    SDK_LOG_TRACK();
    const uint32_t dwMarker = FindMarker(m_vecBuffer.data(), m_dwHeld);
    if (dwMarker == m_dwHeld) {
      // Nothing held is worth keeping: the new bytes start the buffer, from their first marker.
      m_dwHeld = 0;
      const uint32_t dwStart = FindMarker(pbyData, dwLength);
      if (dwStart == dwLength) {
        SDK_LOG_FAILED();
        return 0;
      }
      pbyData += dwStart;
      dwLength -= dwStart;
    } else if (dwMarker > 0) {
      std::memmove(m_vecBuffer.data(), m_vecBuffer.data() + dwMarker, m_dwHeld - dwMarker);
      m_dwHeld -= dwMarker;
    }
    if (uint64_t{m_dwHeld} + dwLength > kBufferSize) {
      // The new bytes are dropped and 1 is returned, but the held ones are still parsed, which may
      // free room for the next call.
      SDK_LOG_FAILED();
      iAnswer = 1;
      dwLength = 0;
    }
  }
  if (dwLength > 0) {
    std::memcpy(m_vecBuffer.data() + m_dwHeld, pbyData, dwLength);
    m_dwHeld += dwLength;
  }
  Parse(bPlayFlag, fnDispatch);
  return iAnswer;
}

void CHistoryRecordReaderClassic::Parse(const std::atomic<bool>& bPlayFlag,
                                        const Dispatch& fnDispatch) {
  uint8_t* pbyBuffer = m_vecBuffer.data();
  uint32_t dwAt = 0;
  while (dwAt + 4 <= m_dwHeld) {
    uint32_t dwMarker = dwAt;
    bool bPartial = false;
    for (; dwMarker + 4 <= m_dwHeld; ++dwMarker) {
      if (!IsMarker(pbyBuffer + dwMarker)) continue;
      // Without the play flag the marker alone is enough. With it the word at offset 8 must be
      // zero too, so 12 bytes are needed to decide, and a marker with another value there is
      // passed over.
      if (!bPlayFlag.load()) break;
      if (dwMarker + 12 > m_dwHeld) {
        bPartial = true;
        break;
      }
      if (ReadWord(pbyBuffer + dwMarker + 8) == 0) break;
    }
    if (dwMarker + 4 > m_dwHeld) {
      // No marker: only the last three bytes could still begin one.
      if (m_dwHeld - dwAt > 3) {
        SDK_LOG_TRACK();
        dwAt = m_dwHeld - 3;
      }
      break;
    }
    if (dwMarker > dwAt) SDK_LOG_TRACK();
    dwAt = dwMarker;
    if (bPartial || m_dwHeld - dwAt < kHeadSize) break;
    const uint32_t dwCode = ReadWord(pbyBuffer + dwAt + 4);
    const uint32_t dwPayload = ReadWord(pbyBuffer + dwAt + 12);
    // Such a record could never fit the buffer, and waiting for it would block the stream. The
    // marker is taken as false and the search goes on behind it.
    if (dwPayload > kBufferSize - kHeadSize) {
      SDK_LOG_TRACK();
      dwAt += 4;
      continue;
    }
    if (m_dwHeld - dwAt < kHeadSize + dwPayload) break;
    // The payload points into the buffer and is overwritten by the move below, so the receiver
    // must use or copy it during the call, and must not release the reader.
    fnDispatch(dwCode, pbyBuffer + dwAt + kHeadSize, dwPayload);
    dwAt += kHeadSize + dwPayload;
  }
  if (dwAt > 0) {
    std::memmove(pbyBuffer, pbyBuffer + dwAt, m_dwHeld - dwAt);
    m_dwHeld -= dwAt;
  }
}

}  // namespace ApplicationLayer
