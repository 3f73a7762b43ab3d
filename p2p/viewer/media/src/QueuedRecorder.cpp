/*
 * Takes frames from callers into a bounded queue and writes them to a file on a thread of its own.
 * enqueue() copies a frame; run() wakes at intervals, swaps the whole queue out and hands it to
 * writeFrame() and endBatch(), opening a new file first when the name has changed. The first error
 * is kept in m_iFailure, ends the writer and makes enqueue() refuse further frames. After that,
 * stop() has to join the ended thread before start() works again.
 */
#include "QueuedRecorder.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "PlaybackClock.h"

namespace LumiraView {

// The writer must have been joined by now, since destroying a joinable std::thread terminates the
// process.
QueuedRecorder::~QueuedRecorder() = default;

void QueuedRecorder::stopWriter() { stop(); }

void QueuedRecorder::setFileName(const char* pszName) {
  if (pszName == nullptr || std::strlen(pszName) > kMaxNameBytes) return;
  std::lock_guard<std::mutex> lock(m_nameMutex);
  m_strFileName = pszName;
  // The writer sees the cleared flag on its next pass and moves on to the new file; nothing is
  // opened on the caller's thread.
  m_bFileCurrent = false;
}

std::string QueuedRecorder::currentFileName() const {
  std::lock_guard<std::mutex> lock(m_nameMutex);
  return m_strFileName;
}

void QueuedRecorder::setHeader(const uint8_t* pBytes, uint32_t length) {
  std::lock_guard<std::mutex> lock(m_headerMutex);
  if (pBytes == nullptr) {
    m_vecHeader.clear();
  } else {
    m_vecHeader.assign(pBytes, pBytes + length);
  }
}

std::vector<uint8_t> QueuedRecorder::headerBytes() const {
  std::lock_guard<std::mutex> lock(m_headerMutex);
  return m_vecHeader;
}

bool QueuedRecorder::start() {
  if (m_thread.joinable()) return false;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_bStop = false;
    m_bFirstOpenTried = false;
  }
  m_bFileCurrent = false;
  m_iFailure = 0;
  // Runs before the thread exists, so it cannot overlap with the writer.
  onStart();
  try {
    m_thread = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_bStop = true;
    return false;
  }
  return true;
}

bool QueuedRecorder::stop() {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Set under the mutex so that the writer cannot miss it between testing the flag and starting
    // to wait.
    m_bStop = true;
  }
  m_wakeCondition.notify_all();
  if (m_thread.joinable()) m_thread.join();
  // Reached after the join, so what is left are frames queued after the writer's last swap or
  // after a failure.
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_queue.clear();
  m_qwQueuedBytes = 0;
  return true;
}

int32_t QueuedRecorder::waitFirstOpen(int iBoundMs) {
  std::unique_lock<std::mutex> lock(m_queueMutex);
  if (!m_thread.joinable()) return m_iFailure.load();
  // The wait is bounded: if the open takes longer, the result is still 0 although nothing has been
  // opened yet.
  m_openCondition.wait_for(lock, std::chrono::milliseconds(iBoundMs), [this] { return m_bFirstOpenTried; });
  return m_iFailure.load();
}

std::size_t QueuedRecorder::queuedFrames() const {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  return m_queue.size();
}

void QueuedRecorder::noteDrop() {
  ++m_qwDropped;
  // One line a second at most, with the count since the last line.
  int64_t llNow = PlaybackClock::monotonicMicroseconds();
  if (llNow - m_llLastDropReport < 1'000'000) return;
  m_llLastDropReport = llNow;
  std::fprintf(stderr, "recorder: queue full, %llu frames dropped\n",
               static_cast<unsigned long long>(m_qwDropped.load() - m_qwDroppedReported));
  m_qwDroppedReported = m_qwDropped.load();
}

int32_t QueuedRecorder::enqueue(const AVData& frame) {
  if (int32_t iFailure = m_iFailure.load()) return iFailure;
  auto pCopy = std::make_unique<AVData>();
  // The copy is made before the lock is taken, so a large frame does not hold up the writer or
  // other callers.
  if (!pCopy->clone(frame)) return -54;
  std::lock_guard<std::mutex> lock(m_queueMutex);
  // The limit counts payload bytes, not frames, and refuses the new frame instead of dropping
  // older ones.
  if (m_qwQueuedBytes + pCopy->length() > m_qwMaxQueuedBytes) {
    noteDrop();
    return -63;
  }
  m_qwQueuedBytes += pCopy->length();
  m_queue.push_back(std::move(pCopy));
  return 0;
}

bool QueuedRecorder::writeBatch(std::deque<std::unique_ptr<AVData>>& queue) {
  for (const auto& pFrame : queue) {
    int32_t result = writeFrame(*pFrame);
    // The rest of the batch is given up, because run() ends on false.
    if (result != 0) {
      m_iFailure = result;
      std::fprintf(stderr, "recorder: writing \"%s\" failed (%d), recording stopped\n", currentFileName().c_str(),
                   result);
      return false;
    }
    m_qwBytesWritten += pFrame->length();
  }
  queue.clear();
  if (int32_t result = endBatch()) {
    m_iFailure = result;
    std::fprintf(stderr, "recorder: writing \"%s\" failed (%d), recording stopped\n", currentFileName().c_str(),
                 result);
    return false;
  }
  return true;
}

void QueuedRecorder::run() {
  bool bOpen = false;
  // Closes the current file and opens the one of the current name.
  auto reopen = [&]() {
    if (bOpen) closeFile();
    bOpen = false;
    // Set before the name is read: a name given in between clears the flag again and leads to
    // another reopen. In the opposite order that name would be lost.
    m_bFileCurrent = true;
    std::string strName = currentFileName();
    int32_t result = openFile(strName);
    if (result != 0) {
      m_iFailure = result;
      std::fprintf(stderr, "recorder: \"%s\" cannot be created (%d)\n", strName.c_str(), result);
      return false;
    }
    bOpen = true;
    return true;
  };
  // Tells a waiting start how the first open went (also when the writer ends without one).
  auto firstOpenTried = [&]() {
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      if (m_bFirstOpenTried) return;
      m_bFirstOpenTried = true;
    }
    m_openCondition.notify_all();
  };
  while (true) {
    if (!m_bFileCurrent && !reopen()) break;
    firstOpenTried();
    std::deque<std::unique_ptr<AVData>> batch;
    bool bStopping = false;
    {
      std::unique_lock<std::mutex> lock(m_queueMutex);
      // Only a stop ends the wait early. New frames do not notify, so they are collected and
      // written once per pass.
      m_wakeCondition.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return m_bStop; });
      bStopping = m_bStop;
      // Taking the queue by swap keeps the lock short, and the slow file writes run without it.
      batch.swap(m_queue);
      m_qwQueuedBytes = 0;
    }
    // A name given while the writer waited takes the frames queued since.
    if (!m_bFileCurrent && !reopen()) break;
    // Frames taken before a stop are still written: a recording keeps all it accepted.
    if (!writeBatch(batch)) break;
    if (bStopping) break;
  }
  if (bOpen) closeFile();
  // Releases waitFirstOpen() when the first open failed and the loop ended before its own call.
  firstOpenTried();
}

}  // namespace LumiraView
