/*
 * Records frames to an MPEG program stream file in time stamp order. push collects copies in
 * m_mapReorder, and flushLocked hands them, sorted, to the QueuedRecorder queue. On the writing
 * side, writeFrame feeds m_packer and endBatch writes the blocks it produces. m_pushMutex guards
 * the reorder state and the pending name.
 */
#include "Mepg2PSRecorder.h"

#include <cstring>
#include <vector>

#include "PlaybackClock.h"

namespace LumiraView {

// Stopping here, not in the base destructor, lets the last frames still reach this class's
// overrides and m_packer.
Mepg2PSRecorder::~Mepg2PSRecorder() { stop(); }

void Mepg2PSRecorder::setFileName(const char* pszName) {
  if (pszName == nullptr || std::strlen(pszName) > kMaxNameBytes) return;
  std::lock_guard<std::mutex> lock(m_pushMutex);
  // Takes effect at the next start; a recording under way keeps its file.
  m_strNextName = pszName;
}

bool Mepg2PSRecorder::start() {
  if (writerRunning()) return false;
  std::lock_guard<std::mutex> lock(m_pushMutex);
  QueuedRecorder::setFileName(m_strNextName.c_str());
  m_mapReorder.clear();
  m_bPassedAny = false;
  m_qwLastPassed = 0;
  m_llLastFlushUs = PlaybackClock::monotonicMicroseconds();
  m_packer.open();
  return QueuedRecorder::start();
}

bool Mepg2PSRecorder::stop() {
  if (!writerRunning()) return false;
  {
    // What the reorder buffer holds is part of the recording: it goes to the writer first.
    std::lock_guard<std::mutex> lock(m_pushMutex);
    flushLocked();
  }
  QueuedRecorder::stop();
  // Closed only after the queue has stopped, since writeFrame and endBatch use the packer.
  m_packer.close();
  return true;
}

void Mepg2PSRecorder::flushLocked() {
  for (auto& [qwTime, pFrame] : m_mapReorder) {
    enqueue(*pFrame);
    // The map is sorted, so this ends as the newest time stamp handed on.
    m_qwLastPassed = qwTime;
    m_bPassedAny = true;
  }
  m_mapReorder.clear();
  m_llLastFlushUs = PlaybackClock::monotonicMicroseconds();
}

int32_t Mepg2PSRecorder::push(const AVData& frame) {
  std::lock_guard<std::mutex> lock(m_pushMutex);
  if (int32_t iFailure = failure()) return iFailure;
  if (m_mapReorder.size() > kMaxReorderFrames) return -63;
  // Too late to be sorted in: once 1000 has been passed on, a frame at 990 is dropped with 0,
  // while another at 1000 is accepted.
  if (m_bPassedAny && frame.timestamp < m_qwLastPassed) return 0;
  auto pCopy = std::make_unique<AVData>();
  if (!pCopy->clone(frame)) return -52;
  // Equal time stamps keep their arrival order (a multimap inserts after equal keys).
  m_mapReorder.emplace(frame.timestamp, std::move(pCopy));
  // The time limit is tested only when a frame arrives, so during a pause the held frames wait for
  // the next push or for stop.
  if (m_mapReorder.size() > kMaxReorderFrames ||
      PlaybackClock::monotonicMicroseconds() - m_llLastFlushUs > kFlushIntervalUs) {
    flushLocked();
  }
  return 0;
}

int32_t Mepg2PSRecorder::openFile(const std::string& strName) {
  m_pFile = std::fopen(strName.c_str(), "wb");
  return m_pFile == nullptr ? -153 : 0;
}

int32_t Mepg2PSRecorder::writeFrame(const AVData& frame) {
  m_packer.feed(frame);
  return 0;
}

int32_t Mepg2PSRecorder::endBatch() {
  std::vector<std::vector<uint8_t>> vecBlocks;
  m_packer.run(vecBlocks);
  for (const auto& vecBlock : vecBlocks) {
    if (m_pFile == nullptr || std::fwrite(vecBlock.data(), 1, vecBlock.size(), m_pFile) != vecBlock.size()) {
      return -155;
    }
  }
  return 0;
}

void Mepg2PSRecorder::closeFile() {
  if (m_pFile == nullptr) return;
  // The MPEG program end code closes the stream.
  const uint8_t abyEnd[4] = {0x00, 0x00, 0x01, 0xB9};
  std::fwrite(abyEnd, 1, sizeof abyEnd, m_pFile);
  std::fclose(m_pFile);
  m_pFile = nullptr;
}

}  // namespace LumiraView
