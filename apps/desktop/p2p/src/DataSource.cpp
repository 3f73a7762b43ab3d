/*
 * Receives one window channel's calls, turns its media into stream frames and passes them to the
 * engine, both to the frame queue and to the player. Each call first looks up its window in the
 * shared table, and link and media calls do nothing when the listener is not listed. OnStreamInfo
 * sets the codec used to label later video frames. Audio is cut into fixed blocks, and the
 * remainder, its time stamp and the block counter are carried between calls under m_audioMutex.
 */
#include "DataSource.h"

#include <algorithm>

#include "CP2PFrames.h"
#include "MediaStreamFormat.h"

namespace Orvane {

namespace {

// Audio bytes of the stream (G.711 at 8 kHz) in 90 kHz ticks: 8 bytes a millisecond.
uint32_t AudioTicks(std::size_t nBytes) { return static_cast<uint32_t>(nBytes * 45 / 4); }

}  // namespace

void DataSource::OnStarted() {
  std::lock_guard<std::mutex> lock(m_audioMutex);
  // Each audio block takes the next counter value as its source value, and a new start begins
  // again from 1000.
  m_nAudioCounter = 1000;
  // Bytes left from the previous run must not be joined to the new run's audio.
  m_vecAudioRest.clear();
}

void DataSource::OnLinkState(int32_t nState, int32_t) {
  const int32_t nWindow = m_services.table.IndexOf(this);
  if (nWindow < 0) return;
  CStreamingWindowList& streaming = m_services.slots.StreamingWindows();
  // State 1 is the link being up; any other value is handled as down.
  if (nState == 1) {
    m_services.engine.SetLinkStatus(nWindow, eLinkStreaming);
    m_services.engine.OnP2PLink(nWindow, true);
    // Listed once, however often the link comes back.
    if (!streaming.Contains(nWindow)) streaming.Append(nWindow);
    m_services.observer.OnConnectedMark(nWindow, true);
    m_services.observer.OnReconnectTip(nWindow, false);
    return;
  }
  m_services.engine.SetLinkStatus(nWindow, eLinkNotConnected);
  m_services.engine.OnP2PLink(nWindow, false);
  // A window whose link is down is no longer streaming (its snapshot would find no picture).
  streaming.RemoveAll(nWindow);
  m_services.observer.OnConnectedMark(nWindow, false);
  // The tip appears only if the window still has a device, so a window emptied meanwhile does not
  // offer to reconnect.
  m_services.observer.OnReconnectTip(nWindow, m_services.slots.Get(nWindow).HasDevice());
}

void DataSource::OnStreamInfo(const uint8_t* pbyRecord, int32_t nLength) {
  // A record of another length counts as all zero.
  const uint32_t dwTag = pbyRecord != nullptr && nLength == 40 ? MediaStreamFormat::GetLE32(pbyRecord + 4) : 0;
  // Any tag other than the H.265 one, including the zero of an unusable record, selects H.264.
  m_nCodecFlag.store(dwTag == P2PFrames::kCodecTagH265 ? 1 : 0);
  ORVANE_LOG("window %d: stream information, video codec tag 0x%08X", m_services.table.IndexOf(this), dwTag);
}

void DataSource::Emit(int32_t nWindow, const std::vector<uint8_t>& vecFrame, int32_t nFrameType) {
  const auto dwLength = static_cast<uint32_t>(vecFrame.size());
  // Queue and player get the same bytes, header included, so dwLength is the size of the whole
  // frame and not of the payload.
  m_services.engine.QueueFrame(nWindow, nWindow, vecFrame.data(), dwLength, nFrameType);
  m_services.engine.FeedPlayer(nWindow, vecFrame.data(), dwLength);
}

void DataSource::OnVideoFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwValue,
                              uint32_t dwTimeMs, int32_t nKeyFrame) {
  // The length is checked before the frame of n + 22 bytes is built.
  if (pbyData == nullptr || !P2PFrames::IsAcceptableLength(nLength)) {
    // The limiter keeps a stream of bad frames from flooding the log; the frame is dropped whether
    // or not it is logged.
    if (m_limiter.Allow()) ORVANE_LOG("a P2P video frame of %d bytes is dropped", nLength);
    return;
  }
  const int32_t nWindow = m_services.table.IndexOf(this);
  if (nWindow < 0) return;
  const uint8_t byFrameType = nKeyFrame != 0 ? MediaStreamFormat::kFrameKey : MediaStreamFormat::kFramePredicted;
  const uint8_t byCodec = CodecFlag() ? MediaStreamFormat::kCodecH265 : MediaStreamFormat::kCodecH264;
  std::vector<uint8_t> vecFrame;
  P2PFrames::BuildVideo(vecFrame, pbyData, static_cast<uint32_t>(nLength), byFrameType, dwValue,
                        P2PFrames::TimeStamp90kHz(dwTimeMs), byCodec);
  Emit(nWindow, vecFrame, byFrameType);
}

void DataSource::OnAudioFrame(const uint8_t* pbyData, int32_t nLength, uint32_t dwTimeMs) {
  if (pbyData == nullptr || !P2PFrames::IsAcceptableLength(nLength)) {
    if (m_limiter.Allow()) ORVANE_LOG("P2P audio of %d bytes is dropped", nLength);
    return;
  }
  const int32_t nWindow = m_services.table.IndexOf(this);
  if (nWindow < 0) return;
  const auto nBytes = static_cast<std::size_t>(nLength);
  const uint32_t dwTimeStamp = P2PFrames::TimeStamp90kHz(dwTimeMs);
  std::vector<uint8_t> vecFrame;
  // Held to the end, because the remainder and the counter must change together and OnStarted
  // resets both.
  std::lock_guard<std::mutex> lock(m_audioMutex);
  std::size_t nOffset = 0;
  // Only whole 320-byte blocks go out; what is left of the last call is completed first.
  if (!m_vecAudioRest.empty()) {
    // With 100 bytes left over and 500 arriving, 220 complete the first block. The other 280 are
    // too few for a second one and become the new remainder.
    nOffset = std::min(P2PFrames::kAudioBlockBytes - m_vecAudioRest.size(), nBytes);
    m_vecAudioRest.insert(m_vecAudioRest.end(), pbyData, pbyData + nOffset);
    // Still short of a block: the bytes are kept, and so is the time stamp, which belongs to the
    // first byte of the remainder.
    if (m_vecAudioRest.size() < P2PFrames::kAudioBlockBytes) return;
    P2PFrames::BuildAudio(vecFrame, m_vecAudioRest.data(), P2PFrames::kAudioBlockBytes,
                          static_cast<uint32_t>(m_nAudioCounter++), m_dwAudioRestTimeStamp);
    Emit(nWindow, vecFrame, MediaStreamFormat::kFrameAudio);
    m_vecAudioRest.clear();
  }
  // Each block's time stamp moves on with its offset: 320 bytes are 40 ms, which is 3600 ticks of
  // 90 kHz.
  for (; nOffset + P2PFrames::kAudioBlockBytes <= nBytes; nOffset += P2PFrames::kAudioBlockBytes) {
    P2PFrames::BuildAudio(vecFrame, pbyData + nOffset, P2PFrames::kAudioBlockBytes,
                          static_cast<uint32_t>(m_nAudioCounter++), dwTimeStamp + AudioTicks(nOffset));
    Emit(nWindow, vecFrame, MediaStreamFormat::kFrameAudio);
  }
  if (nOffset < nBytes) {
    m_vecAudioRest.assign(pbyData + nOffset, pbyData + nBytes);
    // The remainder is stamped with the time of its own first byte; at offset 220 that is 2475
    // ticks after the call's time.
    m_dwAudioRestTimeStamp = dwTimeStamp + AudioTicks(nOffset);
  }
}

}  // namespace Orvane
