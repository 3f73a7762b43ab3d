#include "PsPacker.h"

#include <memory>

namespace LumiraView {

bool PsPacker::open() {
  m_muxer.reset();
  m_dwAudioCounter = 0;
  m_bFirstBlock = true;
  m_qwLastTime = 0;
  m_bKeySeen = false;
  // Every recording declares the same two streams, whatever the frames' codecs; each starts again
  // with the first ids of their ranges.
  m_iVideoIndex = m_muxer.addStream({1, "h264", 0, 0xE0, 0x1B, 409'600, ""});
  m_iAudioIndex = m_muxer.addStream({2, "7231", 0, 0xBD00 | 0x90, 0x81, 4'096, ""});
  return m_iVideoIndex > 0 && m_iAudioIndex > 0;
}

void PsPacker::close() { m_muxer.clear(); }

void PsPacker::feed(const AVData& frame) {
  if (frame.mediaType != kMediaVideo && frame.mediaType != kMediaAudio) return;
  auto pBlock = std::make_unique<PesBlock>();
  pBlock->medium = frame.mediaType;
  pBlock->bKey = frame.frameKind == kFrameKey;
  pBlock->qwTimeUs = frame.timestamp;
  if (frame.mediaType == kMediaAudio) {
    uint8_t byCounter = static_cast<uint8_t>(m_dwAudioCounter);
    m_dwAudioCounter = m_dwAudioCounter % 20 + 1;
    pBlock->vecBytes = {0x01, 0x00, 0x01, byCounter, 0x00, 0x80};
  }
  if (frame.data() != nullptr) pBlock->vecBytes.insert(pBlock->vecBytes.end(), frame.data(), frame.data() + frame.length());

  if (!m_bFirstBlock && pBlock->qwTimeUs < m_qwLastTime) return;  // older than what was muxed
  if (m_bFirstBlock) {
    m_bFirstBlock = false;
    m_qwTimeBase = pBlock->qwTimeUs;
    m_bKeySeen = false;
  }
  // Time stamps start at the muxer's delay, so that the first SCR (DTS - delay) is 0, not below.
  int64_t llTicks = static_cast<int64_t>(pBlock->qwTimeUs - m_qwTimeBase) * 27 + PSMuxer::kDelayTicks;
  pBlock->llDts = llTicks;
  pBlock->llPts = llTicks;
  m_qwLastTime = pBlock->qwTimeUs;
  if (pBlock->medium == kMediaVideo) {
    if (!m_bKeySeen && !pBlock->bKey) return;
    m_bKeySeen = true;
    m_muxer.queueBlock(m_iVideoIndex, std::move(pBlock));
  } else {
    m_muxer.queueBlock(m_iAudioIndex, std::move(pBlock));
  }
}

std::size_t PsPacker::run(std::vector<std::vector<uint8_t>>& output) {
  std::size_t before = output.size();
  m_muxer.mux(output);
  return output.size() - before;
}

}  // namespace LumiraView
