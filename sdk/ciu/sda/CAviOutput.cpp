#include "CAviOutput.h"

#include <cstring>

#include "SdaLog.h"

namespace SDA {

namespace {

constexpr uint32_t kIndexGrowth = 4096;
constexpr uint32_t kVideoKeyFlag = 0x10;
// The room a chunk takes in the buffer besides its data: fourcc, length and the pad byte.
constexpr std::size_t kChunkOverhead = 10;

void PutLE16(uint8_t* p, uint32_t dwValue) {
  p[0] = static_cast<uint8_t>(dwValue);
  p[1] = static_cast<uint8_t>(dwValue >> 8);
}
void PutLE32(uint8_t* p, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(dwValue >> (8 * i));
}
void PutFourcc(uint8_t* p, const char* pszFourcc) { std::memcpy(p, pszFourcc, 4); }

}  // namespace

CAviOutput::CAviOutput(uint64_t qwSizeLimit)
    : m_qwSizeLimit(qwSizeLimit) {}

CAviOutput::~CAviOutput() {
  if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool CAviOutput::Open(const std::string& strName, int32_t nWidth, int32_t nHeight,
                      const char* pszFourcc) {
  m_pFile = std::fopen(strName.c_str(), "wb");
  if (m_pFile == nullptr) {
    SdaDebugPrint("AVI File Open Error!\n");
    return false;
  }
  SdaDebugPrint("AVI File Open Ok!\n");
  const std::vector<uint8_t> vecHeaderArea(kHeaderBytes, 0);
  if (std::fwrite(vecHeaderArea.data(), 1, kHeaderBytes, m_pFile) != kHeaderBytes) {
    SdaDebugPrint("AVI File write Error!\n");
    std::fclose(m_pFile);
    m_pFile = nullptr;
    return false;
  }
  m_nMode = 2;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_dFramesPerSecond = 25.0;
  std::strncpy(m_acFourcc, pszFourcc, 4);
  m_dwPosition = kHeaderBytes;
  m_nBuffered = 0;
  return true;
}

bool CAviOutput::Flush(const char* pszFailure) {
  if (m_nBuffered == 0) return true;
  const std::size_t nWritten = std::fwrite(m_cBuffer.Data(), 1, m_nBuffered, m_pFile);
  const bool bWhole = nWritten == m_nBuffered;
  if (!bWhole) SdaDebugPrint("%s", pszFailure);
  m_nBuffered = 0;
  return bWhole;
}

int CAviOutput::WriteChunk(const char* pszFourcc, uint32_t dwFlags, const uint8_t* pbyData,
                           uint32_t dwLength, const char* pszWarning) {
  if (m_nMode != 2) {
    SdaPrint("[avilib] :::::::: warning %s AVI->mode = %d err :::::::::\n", pszWarning, m_nMode);
    return -1;
  }
  const uint64_t qwEntries = m_vecIndex.size();
  if (static_cast<uint64_t>(m_dwPosition) + dwLength + 16 * (qwEntries + 2) > m_qwSizeLimit) {
    SdaPrint("AVI_ERR_SIZELIM pos = %u, length = %u, n_idx = %u\n", m_dwPosition, dwLength,
             static_cast<uint32_t>(qwEntries));
    return -1;
  }
  const uint32_t dwPadded = dwLength + (dwLength & 1);
  bool bWritten = true;
  if (m_nBuffered + dwLength + kChunkOverhead > kBufferBytes)
    bWritten = Flush(dwLength == 0 ? "  write  space failed!\n" : "write failed!\n");
  if (m_vecIndex.size() == m_vecIndex.capacity()) m_vecIndex.reserve(m_vecIndex.size() + kIndexGrowth);
  tagIndexEntry stEntry{};
  std::memcpy(stEntry.acFourcc, pszFourcc, 4);
  stEntry.dwFlags = dwFlags;
  stEntry.dwOffset = m_dwPosition;
  stEntry.dwLength = dwLength;
  m_vecIndex.push_back(stEntry);
  uint8_t abyHead[8];
  PutFourcc(abyHead, pszFourcc);
  PutLE32(abyHead + 4, dwLength);
  const std::size_t nChunkEnd = m_nBuffered + 8 + dwPadded;
  const bool bBuffer = m_cBuffer.Reserve(nChunkEnd, m_nBuffered, kBufferBytes);
  // Without memory to grow the buffer, what it holds goes out first and the chunk behind it.
  if (!bBuffer && m_nBuffered > 0) bWritten = Flush("write failed!\n") && bWritten;
  if (bBuffer) {
    std::memcpy(m_cBuffer.Data() + m_nBuffered, abyHead, 8);
    if (dwLength > 0) std::memcpy(m_cBuffer.Data() + m_nBuffered + 8, pbyData, dwLength);
    if (dwPadded != dwLength) m_cBuffer.Data()[m_nBuffered + 8 + dwLength] = 0;
    m_nBuffered += 8 + dwPadded;
  } else {
    // A chunk larger than the buffer goes to the file at once, behind what was buffered.
    const uint8_t byPad = 0;
    bWritten = std::fwrite(abyHead, 1, 8, m_pFile) == 8 &&
               std::fwrite(pbyData, 1, dwLength, m_pFile) == dwLength &&
               (dwPadded == dwLength || std::fwrite(&byPad, 1, 1, m_pFile) == 1) && bWritten;
    if (!bWritten) SdaDebugPrint("write failed!\n");
  }
  m_dwPosition += 8 + dwPadded;
  return bWritten ? 0 : -1;
}

int CAviOutput::WriteFrame(const uint8_t* pbyData, uint32_t dwLength, bool bKeyFrame) {
  const uint32_t dwPosition = m_dwPosition;
  const int nResult =
      WriteChunk("00db", bKeyFrame ? kVideoKeyFlag : 0, pbyData, dwLength, "AVI_write_frame");
  if (m_nMode == 2 && m_vecIndex.size() > 0 && m_vecIndex.back().dwOffset == dwPosition) {
    ++m_dwVideoFrames;
    m_dwLastVideoPosition = dwPosition;
    m_dwLastVideoLength = dwLength;
  }
  return nResult;
}

int CAviOutput::WriteAudio(const uint8_t* pbyData, uint32_t dwLength) {
  const uint32_t dwPosition = m_dwPosition;
  const int nResult = WriteChunk("01wb", 0, pbyData, dwLength, "AVI_write_audio");
  if (m_nMode == 2 && m_vecIndex.size() > 0 && m_vecIndex.back().dwOffset == dwPosition)
    m_dwAudioBytes += dwLength;
  return nResult;
}

void CAviOutput::SetAudioFormat(uint16_t wFormatTag, uint16_t wChannels, uint32_t dwRate,
                                uint16_t wBits) {
  m_wAudioFormat = wFormatTag;
  m_wAudioChannels = wChannels;
  m_dwAudioRate = dwRate;
  m_wAudioBits = wBits;
}

std::vector<uint8_t> CAviOutput::BuildHeader(bool bIndexWritten) const {
  std::vector<uint8_t> vecHeader(kHeaderBytes, 0);
  uint8_t* p = vecHeader.data();
  const bool bWithAudio = m_dwAudioBytes > 0 && m_wAudioChannels != 0;
  const uint32_t dwMicroseconds =
      m_dFramesPerSecond < 0.001 ? 0 : static_cast<uint32_t>(1000000.0 / m_dFramesPerSecond + 0.5);
  uint32_t dwFlags = 0x10000;
  if (bIndexWritten) dwFlags |= 0x10;
  if (m_nMustUseIndex != 0) dwFlags |= 0x20;

  PutFourcc(p + 0, "RIFF");
  // p + 4, the RIFF length, is set by Close, which knows the file's size.
  PutFourcc(p + 8, "AVI ");
  PutFourcc(p + 12, "LIST");
  PutLE32(p + 16, bWithAudio ? 308 : 200);
  PutFourcc(p + 20, "hdrl");
  PutFourcc(p + 24, "avih");
  PutLE32(p + 28, 56);
  PutLE32(p + 32, dwMicroseconds);
  PutLE32(p + 36, 10000000);
  PutLE32(p + 44, dwFlags);
  PutLE32(p + 48, m_dwVideoFrames);
  PutLE32(p + 56, bWithAudio ? 2 : 1);
  PutLE32(p + 64, static_cast<uint32_t>(m_nWidth));
  PutLE32(p + 68, static_cast<uint32_t>(m_nHeight));
  // The video stream list.
  PutFourcc(p + 88, "LIST");
  PutLE32(p + 92, 124);
  PutFourcc(p + 96, "strl");
  PutFourcc(p + 100, "strh");
  PutLE32(p + 104, 64);
  PutFourcc(p + 108, "vids");
  PutFourcc(p + 112, m_acFourcc);
  PutLE32(p + 128, dwMicroseconds);
  PutLE32(p + 132, 1000000);
  PutLE32(p + 140, m_dwVideoFrames);
  PutLE32(p + 148, 0xFFFFFFFFu);
  PutFourcc(p + 172, "strf");
  PutLE32(p + 176, 40);
  PutLE32(p + 180, 40);
  PutLE32(p + 184, static_cast<uint32_t>(m_nWidth));
  PutLE32(p + 188, static_cast<uint32_t>(m_nHeight));
  PutLE16(p + 192, 1);
  PutLE16(p + 194, 24);
  PutFourcc(p + 196, m_acFourcc);
  PutLE32(p + 200, static_cast<uint32_t>(m_nWidth) * static_cast<uint32_t>(m_nHeight));
  uint32_t dwJunkAt = 220;
  if (bWithAudio) {
    uint32_t dwSampleSize = ((m_wAudioBits + 7u) / 8u) * m_wAudioChannels;
    if (dwSampleSize == 0) dwSampleSize = 1;
    PutFourcc(p + 220, "LIST");
    PutLE32(p + 224, 100);
    PutFourcc(p + 228, "strl");
    PutFourcc(p + 232, "strh");
    PutLE32(p + 236, 64);
    PutFourcc(p + 240, "auds");
    PutLE32(p + 260, dwSampleSize);
    PutLE32(p + 264, dwSampleSize * m_dwAudioRate);
    PutLE32(p + 272, m_dwAudioBytes / dwSampleSize);
    PutLE32(p + 280, 0xFFFFFFFFu);
    PutLE32(p + 284, dwSampleSize);
    PutFourcc(p + 304, "strf");
    PutLE32(p + 308, 16);
    PutLE16(p + 312, m_wAudioFormat);
    PutLE16(p + 314, m_wAudioChannels);
    PutLE32(p + 316, m_dwAudioRate);
    PutLE32(p + 320, dwSampleSize * m_dwAudioRate);
    PutLE16(p + 324, dwSampleSize);
    PutLE16(p + 326, m_wAudioBits);
    dwJunkAt = 328;
  }
  // JUNK fills up to the movi list, whose "LIST" stands at 2036 and "movi" at 2044.
  PutFourcc(p + dwJunkAt, "JUNK");
  PutLE32(p + dwJunkAt + 4, 2028 - dwJunkAt);
  PutFourcc(p + 2036, "LIST");
  PutLE32(p + 2040, m_dwPosition - kHeaderBytes + 4);
  PutFourcc(p + 2044, "movi");
  return vecHeader;
}

int CAviOutput::Sync() {
  if (m_pFile == nullptr) return -1;
  if (!Flush("write failed!\n")) return -1;
  return std::fflush(m_pFile) == 0 ? 0 : -1;
}

int CAviOutput::Close() {
  if (m_pFile == nullptr) return 0;
  int nResult = 0;
  if (!Flush("write failed!\n")) nResult = -1;
  bool bIndexWritten = false;
  if (m_nMode == 2) {
    // The index chunk goes straight to the file.
    std::vector<uint8_t> vecIndex(8 + 16 * m_vecIndex.size());
    PutFourcc(vecIndex.data(), "idx1");
    PutLE32(vecIndex.data() + 4, static_cast<uint32_t>(16 * m_vecIndex.size()));
    for (std::size_t i = 0; i < m_vecIndex.size(); ++i) {
      uint8_t* pEntry = vecIndex.data() + 8 + 16 * i;
      PutFourcc(pEntry, m_vecIndex[i].acFourcc);
      PutLE32(pEntry + 4, m_vecIndex[i].dwFlags);
      PutLE32(pEntry + 8, m_vecIndex[i].dwOffset);
      PutLE32(pEntry + 12, m_vecIndex[i].dwLength);
    }
    bIndexWritten = std::fseek(m_pFile, static_cast<long>(m_dwPosition), SEEK_SET) == 0 &&
                    std::fwrite(vecIndex.data(), 1, vecIndex.size(), m_pFile) == vecIndex.size();
    uint64_t qwFileBytes = m_dwPosition;
    if (bIndexWritten) {
      qwFileBytes += vecIndex.size();
    } else {
      std::fseek(m_pFile, static_cast<long>(m_dwPosition), SEEK_SET);
      SdaPrint("avi_add_chunk err\n");
      nResult = -1;
    }
    std::vector<uint8_t> vecHeader = BuildHeader(bIndexWritten);
    PutLE32(vecHeader.data() + 4, static_cast<uint32_t>(qwFileBytes - 8));
    if (std::fseek(m_pFile, 0, SEEK_SET) != 0 ||
        std::fwrite(vecHeader.data(), 1, kHeaderBytes, m_pFile) != kHeaderBytes)
      nResult = -1;
  } else {
    SdaPrint("[avilib] :::::::: warning AVI_close AVI->mode = %d err :::::::::\n", m_nMode);
  }
  if (std::fclose(m_pFile) != 0) nResult = -1;
  m_pFile = nullptr;
  m_nMode = 0;
  m_vecIndex.clear();
  m_vecIndex.shrink_to_fit();
  return nResult;
}

}  // namespace SDA
