#include "CGeneratedRecordSegment.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "CAudioFrameSynth.h"
#include "MediaCodecValues.h"
#include "MediaStreamFormat.h"

namespace DeviceSimMedia {

namespace {

uint64_t CeilDivide(uint64_t qwValue, uint64_t qwDivisor) {
  return (qwValue + qwDivisor - 1) / qwDivisor;
}

}  // namespace

uint64_t CGeneratedRecordSegment::StartGridMs(const MediaSourceSettings& settings) {
  const uint64_t qwKeyGrid = uint64_t{settings.FrameIntervalMs()} * settings.dwKeyFrameInterval;
  if (qwKeyGrid == 0) return 0;
  return settings.eAudio == eAudioCodec::None ? qwKeyGrid
                                              : std::lcm(qwKeyGrid, uint64_t{kAudioFrameMs});
}

CGeneratedRecordSegment::CGeneratedRecordSegment(const MediaSourceSettings& settings,
                                                 uint64_t qwStartMs, uint64_t qwEndMs,
                                                 uint32_t dwRecordType, std::string strName,
                                                 CLoopCache& cache)
    : m_settings(settings),
      m_cache(cache),
      m_qwStartMs(qwStartMs),
      m_dwRecordType(dwRecordType),
      m_strName(std::move(strName)) {
  m_dwFrameMs = std::max<uint32_t>(1, settings.FrameIntervalMs());
  const bool bAudio = settings.eAudio != eAudioCodec::None;
  m_dwAudioFrameBytes = bAudio ? static_cast<uint32_t>(MediaStreamFormat::kFrameHeaderSize) +
                                     CAudioFrameSynth::PayloadBytes(settings.eAudio)
                               : 0;
  m_qwFirstGlobalFrame = qwStartMs / m_dwFrameMs;
  // The end moves up to the video frame grid so that the last frame lies wholly inside.
  m_qwVideoFrames = qwEndMs > qwStartMs ? CeilDivide(qwEndMs - qwStartMs, m_dwFrameMs) : 0;
  m_qwEndMs = qwStartMs + m_qwVideoFrames * m_dwFrameMs;
  m_qwAudioFrames = bAudio ? CeilDivide(m_qwEndMs - qwStartMs, kAudioFrameMs) : 0;

  // One period of the interleave, by time, the video frame first when both fall together.
  const uint32_t dwPeriodMs = bAudio ? std::lcm(m_dwFrameMs, kAudioFrameMs) : m_dwFrameMs;
  const uint32_t dwVideoPerPeriod = dwPeriodMs / m_dwFrameMs;
  const uint32_t dwAudioPerPeriod = bAudio ? dwPeriodMs / kAudioFrameMs : 0;
  uint32_t dwVideo = 0;
  uint32_t dwAudio = 0;
  m_vecPeriodVideoBefore.push_back(0);
  while (dwVideo < dwVideoPerPeriod || dwAudio < dwAudioPerPeriod) {
    const bool bTakeVideo =
        dwAudio >= dwAudioPerPeriod ||
        (dwVideo < dwVideoPerPeriod && dwVideo * m_dwFrameMs <= dwAudio * kAudioFrameMs);
    if (bTakeVideo) {
      m_vecPeriodVideoPlace.push_back(static_cast<uint32_t>(m_vecPeriodIsVideo.size()));
      ++dwVideo;
    } else {
      ++dwAudio;
    }
    m_vecPeriodIsVideo.push_back(bTakeVideo ? 1 : 0);
    m_vecPeriodVideoBefore.push_back(dwVideo);
  }
}

CGeneratedRecordSegment::FramePlace CGeneratedRecordSegment::PlaceOf(uint64_t qwFrame) const {
  const uint64_t qwPeriod = m_vecPeriodIsVideo.size();
  const uint64_t qwVideoBefore = VideoFramesBefore(qwFrame);
  FramePlace place;
  place.bVideo = m_vecPeriodIsVideo[qwFrame % qwPeriod] != 0;
  place.qwIndex = place.bVideo ? qwVideoBefore : qwFrame - qwVideoBefore;
  return place;
}

uint64_t CGeneratedRecordSegment::VideoFramesBefore(uint64_t qwFrame) const {
  const uint64_t qwPeriod = m_vecPeriodIsVideo.size();
  return (qwFrame / qwPeriod) * m_vecPeriodVideoPlace.size() +
         m_vecPeriodVideoBefore[qwFrame % qwPeriod];
}

uint64_t CGeneratedRecordSegment::VideoBytesBefore(uint64_t qwVideoIndex,
                                                   const CEncodedLoop& loop) const {
  const uint64_t qwLoopFrames = loop.FrameCount();
  const uint64_t qwFirst = m_qwFirstGlobalFrame % qwLoopFrames;
  const uint64_t qwWhole = qwVideoIndex / qwLoopFrames;
  const uint64_t qwRest = qwVideoIndex % qwLoopFrames;
  uint64_t qwPayload = qwWhole * loop.TotalPayloadBytes();
  if (qwFirst + qwRest <= qwLoopFrames) {
    qwPayload += loop.PayloadBytesBefore(static_cast<uint32_t>(qwFirst + qwRest)) -
                 loop.PayloadBytesBefore(static_cast<uint32_t>(qwFirst));
  } else {
    qwPayload += loop.TotalPayloadBytes() -
                 loop.PayloadBytesBefore(static_cast<uint32_t>(qwFirst)) +
                 loop.PayloadBytesBefore(static_cast<uint32_t>(qwFirst + qwRest - qwLoopFrames));
  }
  return qwVideoIndex * MediaStreamFormat::kFrameHeaderExSize + qwPayload;
}

uint64_t CGeneratedRecordSegment::OffsetOf(uint64_t qwFrame, const CEncodedLoop& loop) const {
  const uint64_t qwVideoBefore = VideoFramesBefore(qwFrame);
  return MediaStreamFormat::kFileHeaderSize + VideoBytesBefore(qwVideoBefore, loop) +
         (qwFrame - qwVideoBefore) * m_dwAudioFrameBytes;
}

uint64_t CGeneratedRecordSegment::SizeBytes(const CEncodedLoop& loop) const {
  return OffsetOf(FrameCount(), loop);
}

uint64_t CGeneratedRecordSegment::FrameAtOffset(uint64_t qwOffset, const CEncodedLoop& loop) const {
  // The last frame that starts at or before the offset; offsets grow with every frame.
  uint64_t qwLow = 0;
  uint64_t qwHigh = FrameCount() - 1;
  while (qwLow < qwHigh) {
    const uint64_t qwMiddle = qwLow + (qwHigh - qwLow + 1) / 2;
    if (OffsetOf(qwMiddle, loop) <= qwOffset) {
      qwLow = qwMiddle;
    } else {
      qwHigh = qwMiddle - 1;
    }
  }
  return qwLow;
}

uint32_t CGeneratedRecordSegment::BuildFrame(uint64_t qwFrame, const CEncodedLoop& loop,
                                             uint8_t* pbyHeader, uint8_t* pbyAudio,
                                             const uint8_t*& pbyPayload,
                                             uint32_t& dwPayload) const {
  const FramePlace place = PlaceOf(qwFrame);
  MediaStreamFormat::StreamFrameHeader header;
  if (place.bVideo) {
    const uint64_t qwGlobalFrame = m_qwFirstGlobalFrame + place.qwIndex;
    const uint32_t dwLoopFrame = static_cast<uint32_t>(qwGlobalFrame % loop.FrameCount());
    const auto payload = loop.Payload(dwLoopFrame);
    const uint64_t qwTimeMs = m_qwStartMs + place.qwIndex * m_dwFrameMs;
    header.byFrameType = loop.IsKeyFrame(dwLoopFrame) ? MediaStreamFormat::kFrameKey
                                                      : MediaStreamFormat::kFramePredicted;
    header.dwSourceValue = static_cast<uint32_t>(qwGlobalFrame);
    header.dwTimeStamp90kHz = TimeStamp90kHz(qwTimeMs);
    header.byCodec = kCodecH264;
    MediaStreamFormat::EncodeFrameHeaderEx(header, static_cast<uint32_t>(payload.size()),
                                           pbyHeader);
    pbyPayload = payload.data();
    dwPayload = static_cast<uint32_t>(payload.size());
    return MediaStreamFormat::kFrameHeaderExSize;
  }
  const uint64_t qwTimeMs = m_qwStartMs + place.qwIndex * kAudioFrameMs;
  dwPayload =
      CAudioFrameSynth::EncodeFrame(m_settings.eAudio, m_settings.Look(), qwTimeMs, pbyAudio);
  header.byFrameType = MediaStreamFormat::kFrameAudio;
  header.dwSourceValue = static_cast<uint32_t>(qwTimeMs / kAudioFrameMs);
  header.dwTimeStamp90kHz = TimeStamp90kHz(qwTimeMs);
  header.byCodec = CAudioFrameSynth::CodecByte(m_settings.eAudio);
  header.dwLength = dwPayload;
  MediaStreamFormat::EncodeFrameHeader(header, pbyHeader);
  pbyPayload = pbyAudio;
  return MediaStreamFormat::kFrameHeaderSize;
}

RecordSegmentInfo CGeneratedRecordSegment::Info() const {
  RecordSegmentInfo info;
  info.dwChannel = m_settings.dwChannel;
  info.dwRecordType = m_dwRecordType;
  info.qwStartMs = m_qwStartMs;
  info.qwEndMs = m_qwEndMs;
  info.strName = m_strName;
  if (FrameCount() != 0) {
    if (auto pLoop = m_cache.Get(m_settings.LoopKey())) info.qwSizeBytes = SizeBytes(*pLoop);
  }
  return info;
}

std::vector<KeyFrameEntry> CGeneratedRecordSegment::KeyFrames() const {
  std::vector<KeyFrameEntry> vecKeyFrames;
  auto pLoop = m_cache.Get(m_settings.LoopKey());
  if (!pLoop) return vecKeyFrames;
  const uint64_t qwLoopFrames = pLoop->FrameCount();
  const uint64_t qwPeriod = m_vecPeriodIsVideo.size();
  const uint64_t qwVideoPerPeriod = m_vecPeriodVideoPlace.size();
  for (uint64_t i = 0; i < m_qwVideoFrames; ++i) {
    if (!pLoop->IsKeyFrame(static_cast<uint32_t>((m_qwFirstGlobalFrame + i) % qwLoopFrames)))
      continue;
    const uint64_t qwFrame =
        (i / qwVideoPerPeriod) * qwPeriod + m_vecPeriodVideoPlace[i % qwVideoPerPeriod];
    vecKeyFrames.push_back({OffsetOf(qwFrame, *pLoop), m_qwStartMs + i * m_dwFrameMs});
  }
  return vecKeyFrames;
}

uint64_t CGeneratedRecordSegment::ReadAt(uint64_t qwOffset, uint8_t* pbyOut,
                                         uint64_t qwSize) const {
  if (FrameCount() == 0 || pbyOut == nullptr) return 0;
  auto pLoop = m_cache.Get(m_settings.LoopKey());
  if (!pLoop) return 0;
  const uint64_t qwTotal = SizeBytes(*pLoop);
  if (qwOffset >= qwTotal) return 0;
  const uint64_t qwWanted = std::min(qwSize, qwTotal - qwOffset);
  uint64_t qwCopied = 0;
  if (qwOffset < MediaStreamFormat::kFileHeaderSize) {
    qwCopied = std::min<uint64_t>(qwWanted, MediaStreamFormat::kFileHeaderSize - qwOffset);
    std::memcpy(pbyOut, MediaStreamFormat::kFileHeaderTemplate + qwOffset, qwCopied);
  }
  if (qwCopied == qwWanted) return qwCopied;
  uint64_t qwFrame = FrameAtOffset(qwOffset + qwCopied, *pLoop);
  uint8_t abyHeader[MediaStreamFormat::kFrameHeaderExSize];
  uint8_t abyAudio[kG711FrameBytes];
  while (qwCopied < qwWanted && qwFrame < FrameCount()) {
    const uint8_t* pbyPayload = nullptr;
    uint32_t dwPayload = 0;
    const uint32_t dwHeader =
        BuildFrame(qwFrame, *pLoop, abyHeader, abyAudio, pbyPayload, dwPayload);
    uint64_t qwInFrame = qwOffset + qwCopied - OffsetOf(qwFrame, *pLoop);
    if (qwInFrame < dwHeader) {
      const uint64_t qwCount = std::min<uint64_t>(dwHeader - qwInFrame, qwWanted - qwCopied);
      std::memcpy(pbyOut + qwCopied, abyHeader + qwInFrame, qwCount);
      qwCopied += qwCount;
      qwInFrame += qwCount;
    }
    if (qwCopied < qwWanted && qwInFrame >= dwHeader && qwInFrame - dwHeader < dwPayload) {
      const uint64_t qwFrom = qwInFrame - dwHeader;
      const uint64_t qwCount = std::min<uint64_t>(dwPayload - qwFrom, qwWanted - qwCopied);
      std::memcpy(pbyOut + qwCopied, pbyPayload + qwFrom, qwCount);
      qwCopied += qwCount;
    }
    ++qwFrame;
  }
  return qwCopied;
}

}  // namespace DeviceSimMedia
