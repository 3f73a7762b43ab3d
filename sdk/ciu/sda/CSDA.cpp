#include "CSDA.h"

#include <algorithm>
#include <cstring>

#include "MediaStreamFormat.h"
#include "SdaLog.h"

namespace SDA {

namespace {

constexpr uint8_t kFileMagic[4] = {0x00, 0x00, 0x01, 0xC6};
constexpr uint8_t kFrameMagic[4] = {0x00, 0x00, 0x01, 0xC7};
constexpr std::size_t kFileHeaderBytes = MediaStreamFormat::kFileHeaderSize;
constexpr std::size_t kFrameHeaderBytes = MediaStreamFormat::kFrameHeaderSize;
// What stays of a buffer without a frame header: the start of one may be among these bytes.
constexpr std::size_t kKeptTail = 5;

// The offset of the magic, or nLength when it is not there.
std::size_t Find(const uint8_t* pbyData, std::size_t nLength, const uint8_t (&abyMagic)[4]) {
  const uint8_t* pbyEnd = pbyData + nLength;
  const uint8_t* pbyAt = std::search(pbyData, pbyEnd, abyMagic, abyMagic + 4);
  return static_cast<std::size_t>(pbyAt - pbyData);
}

// Whether the buffer's last bytes could be the first bytes of the magic.
bool EndsInPrefixOf(const uint8_t* pbyData, std::size_t nLength, const uint8_t (&abyMagic)[4]) {
  for (std::size_t nPrefix = std::min<std::size_t>(3, nLength); nPrefix > 0; --nPrefix) {
    if (std::memcmp(pbyData + nLength - nPrefix, abyMagic, nPrefix) == 0) return true;
  }
  return false;
}

}  // namespace

int32_t PacketKindOf(uint8_t byFrameType) {
  switch (byFrameType & 0x7F) {
    case 1: return ePacketKeyFrame;
    case 2: return ePacketPredicted;
    case 32: return ePacketType32;
    case 4: return ePacketType4;
    case 8: return ePacketAudio;
    default: return -1;
  }
}

const char* AviFourccOfVideoCodec(uint8_t byCodec) {
  switch (byCodec) {
    case 1:
    case 3:
    case MediaStreamFormat::kCodecH264: return "H264";
    case MediaStreamFormat::kCodecH265: return "HEVC";
    default: return nullptr;
  }
}

CSDA::CSDA(uint32_t dwCapacity, uint32_t dwLimit)
    : m_dwCapacity(std::min(dwCapacity, dwLimit)),
      m_cBuffer(std::min(m_dwCapacity, kFirstBufferBytes)) {}

int CSDA::InputData(const uint8_t* pbyData, std::size_t nLength) {
  if (pbyData == nullptr || nLength == 0) return 0;
  if (static_cast<uint64_t>(m_nBuffered) + nLength > m_dwCapacity) {
    SdaDebugPrint("一次输入数据过大,CSDA::InputData\n");
    return 0;
  }
  if (m_cPackets.Count() > CPacketList::kMaxQueued) return 0;
  // Without memory to grow the buffer the piece is refused like one beyond the capacity.
  if (!m_cBuffer.Reserve(m_nBuffered + nLength, m_nBuffered, m_dwCapacity)) {
    SdaDebugPrint("一次输入数据过大,CSDA::InputData\n");
    return 0;
  }
  std::memcpy(m_cBuffer.Data() + m_nBuffered, pbyData, nLength);
  m_nBuffered += nLength;
  Parse();
  return 1;
}

void CSDA::Drop(std::size_t nBytes) {
  nBytes = std::min(nBytes, m_nBuffered);
  if (nBytes == 0) return;
  std::memmove(m_cBuffer.Data(), m_cBuffer.Data() + nBytes, m_nBuffered - nBytes);
  m_nBuffered -= nBytes;
}

void CSDA::Parse() {
  std::size_t nAt = 0;  // bytes before nAt are consumed
  while (true) {
    const uint8_t* pbyRest = m_cBuffer.Data() + nAt;
    const std::size_t nRest = m_nBuffered - nAt;
    if (!m_bHeaderDone) {
      // The file header counts when it comes before the first frame; a stream may start without
      // one. Until one or the other is seen whole, the bytes wait.
      const std::size_t nFile = Find(pbyRest, nRest, kFileMagic);
      const std::size_t nFrame = Find(pbyRest, nRest, kFrameMagic);
      if (nFile < nRest && nFile < nFrame) {
        if (nRest - nFile < kFileHeaderBytes) break;
        MediaStreamFormat::StreamFileHeader stHeader;
        MediaStreamFormat::DecodeFileHeader(pbyRest + nFile, kFileHeaderBytes, stHeader);
        tagSdaPacket& stPacket = m_cPackets.Add();
        stPacket.nKind = ePacketFileHeader;
        stPacket.byFrameRate = stHeader.byFrameRate;
        stPacket.wWidth = stHeader.wWidth;
        stPacket.wHeight = stHeader.wHeight;
        stPacket.dwHeaderWord = stHeader.dwReserved;
        SdaDebugPrint("[AVI] Header height:%d width:%d framerate:%d\n", stHeader.wHeight,
                      stHeader.wWidth, stHeader.byFrameRate);
        nAt += nFile + kFileHeaderBytes;
        m_bHeaderDone = true;
        continue;
      }
      if (nFrame == nRest && EndsInPrefixOf(pbyRest, nRest, kFileMagic)) break;
      if (nFrame < nRest) m_bHeaderDone = true;
    }
    const std::size_t nFrame = Find(pbyRest, nRest, kFrameMagic);
    if (nFrame == nRest) {
      // No frame header: only the last bytes, where one may begin, are kept.
      if (nRest > kKeptTail) nAt += nRest - kKeptTail;
      break;
    }
    nAt += nFrame;
    const uint8_t* pbyFrame = m_cBuffer.Data() + nAt;
    const std::size_t nAvailable = m_nBuffered - nAt;
    if (nAvailable < kFrameHeaderBytes) break;
    MediaStreamFormat::StreamFrameHeader stHeader;
    MediaStreamFormat::DecodeFrameHeader(pbyFrame, nAvailable, stHeader);
    const int32_t nKind = PacketKindOf(stHeader.byFrameType);
    const uint64_t qwFrameBytes = static_cast<uint64_t>(stHeader.dwLength) + kFrameHeaderBytes;
    // A frame of a kind not taken, or one that could never be held whole, costs its header only.
    // Frames up to the capacity are taken, whatever their size.
    if (nKind < 0 || qwFrameBytes > m_dwCapacity) {
      nAt += kFrameHeaderBytes;
      continue;
    }
    if (nAvailable < qwFrameBytes) break;
    if (nKind != ePacketAudio && m_nCodecMode == kCodecModeUnknown) {
      if (stHeader.byCodec == MediaStreamFormat::kCodecMpeg4Video) {
        m_nCodecMode = 0;
      } else if (const char* pszFourcc = AviFourccOfVideoCodec(stHeader.byCodec)) {
        m_nCodecMode = 1;
        m_pszVideoFourcc = pszFourcc;
      }
    }
    tagSdaPacket& stPacket = m_cPackets.Add();
    stPacket.nKind = nKind;
    stPacket.byFrameType = stHeader.byFrameType;
    stPacket.byCodec = stHeader.byCodec;
    stPacket.dwSourceValue = stHeader.dwSourceValue;
    stPacket.dwTimeStamp = stHeader.dwTimeStamp90kHz;
    stPacket.vecFrame.assign(pbyFrame, pbyFrame + qwFrameBytes);
    nAt += static_cast<std::size_t>(qwFrameBytes);
  }
  Drop(nAt);
}

}  // namespace SDA
