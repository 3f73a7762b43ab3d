#include "CManageSDA.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "MediaStreamFormat.h"
#include "SdaAudio.h"
#include "SdaLog.h"

namespace SDA {

namespace {

// The frame clock's steps: each video frame of one input is 40 ms later than the one before,
// each chunk written stands for 25.
constexpr double kFrameStepMs = 40;
constexpr double kChunkMs = 25;
constexpr double kClockResetMs = 2000;

}  // namespace

CManageSDA::CManageSDA(const tagSdaBuildSettings& stSettings) : m_stSettings(stSettings) {}

CManageSDA::~CManageSDA() {
  for (int32_t nIndex = 0; nIndex < kIndexCount; ++nIndex) CloseOutput(nIndex);
}

bool CManageSDA::HasOutput(int32_t nIndex) {
  if (!IsValid(nIndex)) return false;
  std::lock_guard<std::mutex> guard(m_astIndexes[nIndex].lock);
  return m_astIndexes[nIndex].bHasOutput;
}

int32_t CManageSDA::CreateStream(int32_t nIndex, uint32_t dwCapacity, const char* pszFileName) {
  // An index outside the table is refused before anything is touched.
  if (!IsValid(nIndex)) return -1;
  tagIndex& stIndex = m_astIndexes[nIndex];
  std::lock_guard<std::mutex> guard(stIndex.lock);
  return CreateLocked(stIndex, nIndex, dwCapacity, pszFileName);
}

int32_t CManageSDA::CreateStreamAtFreeIndex(int32_t nFirst, uint32_t dwCapacity,
                                            const char* pszFileName, uint32_t dwParserLimit) {
  std::lock_guard<std::mutex> freeGuard(m_freeIndexLock);
  for (int32_t nIndex = std::max(nFirst, 0); nIndex < kIndexCount; ++nIndex) {
    tagIndex& stIndex = m_astIndexes[nIndex];
    std::lock_guard<std::mutex> guard(stIndex.lock);
    if (!stIndex.bHasOutput)
      return CreateLocked(stIndex, nIndex, dwCapacity, pszFileName, dwParserLimit);
  }
  return -1;
}

int32_t CManageSDA::CreateLocked(tagIndex& stIndex, int32_t nIndex, uint32_t dwCapacity,
                                 const char* pszFileName, uint32_t dwParserLimit) {
  // A file still being written is finished, never left without its index and header.
  if (stIndex.bHasOutput) CloseLocked(stIndex, nIndex);
  std::unique_ptr<CAviOutput> pOutput;
  std::unique_ptr<CSDA> pParser;
  try {
    pOutput = std::make_unique<CAviOutput>(m_stSettings.qwSizeLimit);
    pParser = std::make_unique<CSDA>(dwCapacity, dwParserLimit);
  } catch (const std::bad_alloc&) {
    // No output is made: -1, as for an index outside the table (0 would be index 0's success).
    SdaDebugPrint("%s", m_stSettings.pszBufferFailure);
    return -1;
  }
  stIndex.pOutput = std::move(pOutput);
  stIndex.pParser = std::move(pParser);
  stIndex.stHolder = MediaCodecHolder{};
  KestoAudio::G726Reset(stIndex.stG726);
  HI_VOICE_DecReset(&stIndex.stImaDecoder, HI_VOICE_CODEC_IMA_ADPCM);
  // The name is copied: the caller's text need not outlive this call.
  stIndex.strFileName = pszFileName != nullptr ? pszFileName : "";
  stIndex.bMpeg4Logged = false;
  stIndex.bUnwritableLogged = false;
  stIndex.nIndex = nIndex;
  stIndex.dClockReference = stIndex.dClockAccumulated = stIndex.dClockWritten = 0;
  stIndex.bHasOutput = true;
  return nIndex;
}

int32_t CManageSDA::InputData(int32_t nIndex, const uint8_t* pbyData, int32_t nLength) {
  if (!IsValid(nIndex) || nLength <= 0) return 0;
  tagIndex& stIndex = m_astIndexes[nIndex];
  std::lock_guard<std::mutex> guard(stIndex.lock);
  if (!stIndex.bHasOutput) return 0;
  if (stIndex.pParser->InputData(pbyData, static_cast<std::size_t>(nLength)) == 0) return 0;
  // The frame clock counts the video frames of this one input.
  uint32_t dwCallClock = 0;
  bool bAllWritten = true;
  while (const tagSdaPacket* pPacket = stIndex.pParser->Packets().Take()) {
    if (!WritePacket(stIndex, *pPacket, dwCallClock)) bAllWritten = false;
  }
  stIndex.pParser->Packets().Clear();
  if (!bAllWritten) {
    SdaDebugPrint("[AVI] writer %d: frames of this input were not written\n", nIndex);
    return 0;
  }
  return 1;
}

void CManageSDA::OpenOutput(tagIndex& stIndex) {
  const int32_t nMode = stIndex.pParser->CodecMode();
  if (nMode == 0) {
    if (stIndex.stHolder.m_pInstance == nullptr)
      MediaCodecCreate(&stIndex.stHolder, m_stSettings.nWidth, m_stSettings.nHeight,
                       MEDIA_CODEC_MPEG4);
    return;
  }
  if (nMode != 1 || stIndex.pOutput->IsOpen()) return;
  stIndex.dClockReference = stIndex.dClockAccumulated = stIndex.dClockWritten = 0;
  // A file that cannot be created is tried again at the next packet.
  stIndex.pOutput->Open(stIndex.strFileName, m_stSettings.nWidth, m_stSettings.nHeight,
                        stIndex.pParser->VideoFourcc());
}

bool CManageSDA::WritePacket(tagIndex& stIndex, const tagSdaPacket& stPacket,
                             uint32_t& dwCallClock) {
  OpenOutput(stIndex);
  if (stPacket.nKind == ePacketFileHeader) return true;
  // Video is written as it is under its codec's fourcc: video of a codec that has none, or of
  // another codec than the file's, cannot be written and is refused (the input is answered 0, so
  // that the caller does not report a file that holds nothing of it).
  const int32_t nMode = stIndex.pParser->CodecMode();
  if (stPacket.nKind != ePacketAudio && nMode != 0) {
    const char* pszFourcc = AviFourccOfVideoCodec(stPacket.byCodec);
    if (pszFourcc == nullptr ||
        (nMode == 1 && std::strcmp(pszFourcc, stIndex.pParser->VideoFourcc()) != 0)) {
      if (!stIndex.bUnwritableLogged) {
        SdaDebugPrint("[AVI] writer %d: video of codec %d cannot be written\n", stIndex.nIndex,
                      stPacket.byCodec);
        stIndex.bUnwritableLogged = true;
      }
      return false;
    }
  }
  if (nMode != 1) {
    if (stIndex.pParser->CodecMode() == 0 && !stIndex.bMpeg4Logged) {
      SdaDebugPrint("COUDTYPE mp4 \n");
      stIndex.bMpeg4Logged = true;
    }
    return true;
  }
  CAviOutput& cOutput = *stIndex.pOutput;
  if (!cOutput.IsOpen()) return false;
  const uint8_t* pbyFrame = stPacket.vecFrame.data();
  const std::size_t nFrame = stPacket.vecFrame.size();

  if (stPacket.nKind == ePacketAudio) {
    const uint8_t* pbyPayload = pbyFrame + MediaStreamFormat::kFrameHeaderSize;
    const std::size_t nPayload = nFrame - MediaStreamFormat::kFrameHeaderSize;
    uint8_t abyPcm[kMaxPcmBytes];
    std::size_t nPcm = 0;
    switch (stPacket.byCodec) {
      case MediaStreamFormat::kCodecImaAdpcm:
        nPcm = DecodeImaAdpcmFrame(stIndex.stImaDecoder, pbyPayload, nPayload, abyPcm);
        break;
      case MediaStreamFormat::kCodecG711ALaw:
      case MediaStreamFormat::kCodecG711MuLaw:
        nPcm = DecodeG711Frame(stPacket.byCodec == MediaStreamFormat::kCodecG711ALaw, pbyPayload,
                               nPayload, abyPcm);
        break;
      default:
        nPcm = DecodeG726Frame(stIndex.stG726, pbyPayload, nPayload, abyPcm);
        break;
    }
    // A failed decoding writes an empty audio chunk.
    const int nResult = cOutput.WriteAudio(abyPcm, static_cast<uint32_t>(nPcm));
    cOutput.SetAudioFormat(1, 1, 8000, 16);
    return nResult == 0;
  }

  if (stPacket.nKind == ePacketPredicted) SdaDebugPrint("AVI one frame - pframPACKET of I !\n");
  // The video payload behind its frame header: 22 bytes in the extended form (codec bytes 4 and
  // 5), else 18.
  const std::size_t nHeader = stPacket.byCodec == MediaStreamFormat::kCodecH264 ||
                                      stPacket.byCodec == MediaStreamFormat::kCodecH265
                                  ? MediaStreamFormat::kFrameHeaderExSize
                                  : MediaStreamFormat::kFrameHeaderSize;
  const std::size_t nPayload = nFrame > nHeader ? nFrame - nHeader : 0;
  const uint8_t* pbyPayload = pbyFrame + std::min(nHeader, nFrame);

  // The frame clock: empty chunks fill the time between frames of one input.
  dwCallClock += static_cast<uint32_t>(kFrameStepMs);
  const double dNow = dwCallClock;
  if (stIndex.dClockReference == 0 || dNow - stIndex.dClockReference >= kClockResetMs ||
      dNow < stIndex.dClockReference) {
    stIndex.dClockReference = dNow;
    stIndex.dClockAccumulated = 0;
    stIndex.dClockWritten = 0;
  }
  stIndex.dClockAccumulated += dNow - stIndex.dClockReference;
  stIndex.dClockReference = dNow;
  bool bWritten = true;
  while (stIndex.dClockWritten < stIndex.dClockAccumulated) {
    if (cOutput.WriteFrame(nullptr, 0) != 0) bWritten = false;
    stIndex.dClockWritten += kChunkMs;
  }
  if (cOutput.WriteFrame(pbyPayload, static_cast<uint32_t>(nPayload)) != 0) bWritten = false;
  stIndex.dClockWritten += kChunkMs;
  return bWritten;
}

int32_t CManageSDA::CloseOutput(int32_t nIndex) {
  if (!IsValid(nIndex)) return nIndex;
  tagIndex& stIndex = m_astIndexes[nIndex];
  std::lock_guard<std::mutex> guard(stIndex.lock);
  return CloseLocked(stIndex, nIndex);
}

int32_t CManageSDA::CloseLocked(tagIndex& stIndex, int32_t nIndex) {
  if (!stIndex.bHasOutput) return nIndex;
  int32_t nResult = nIndex;
  const int32_t nMode = stIndex.pParser->CodecMode();
  if (stIndex.pOutput->IsOpen()) stIndex.pOutput->Close();
  if (nMode == 0) nResult = MediaCodecDestroy(&stIndex.stHolder);
  stIndex.stHolder = MediaCodecHolder{};
  stIndex.pParser.reset();
  stIndex.pOutput.reset();
  stIndex.bHasOutput = false;
  return nResult;
}

}  // namespace SDA
