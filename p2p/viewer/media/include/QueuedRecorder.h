#pragma once

// What every recorder shares: the file name, the header bytes, a bounded queue of frame copies
// and the writer thread that empties it into the file every 100 ms. A recorder says how a file is
// opened, how one frame is written and how the file is closed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ISampleRecorder.h"

namespace LumiraView {

class QueuedRecorder : public ISampleRecorder {
 public:
  static constexpr std::size_t kMaxNameBytes = 255;
  // About two minutes of an 8 Mbit/s stream: beyond that the disk is not keeping up, and frames
  // are dropped (and counted) instead of growing memory without end.
  static constexpr uint64_t kMaxQueuedBytes = 128ull * 1024 * 1024;
  static constexpr int kPassMs = 100;

  ~QueuedRecorder() override;

  void setFileName(const char* pszName) override;
  void setHeader(const uint8_t* pBytes, uint32_t length) override;
  bool start() override;
  bool stop() override;
  void setFormat(const StreamSettings& settings) override { m_settings = settings; }
  bool hasFailed() const override { return m_iFailure.load() != 0; }
  int32_t failureCode() const override { return m_iFailure.load(); }
  int32_t waitFirstOpen(int iBoundMs) override;

  // The queue bound in bytes (kMaxQueuedBytes unless set).
  void setMaxQueuedBytes(uint64_t qwBytes) { m_qwMaxQueuedBytes = qwBytes; }
  uint64_t bytesWritten() const { return m_qwBytesWritten.load(); }
  uint64_t framesDropped() const { return m_qwDropped.load(); }
  // Frames queued and not yet written.
  std::size_t queuedFrames() const;

 protected:
  QueuedRecorder() = default;
  // Must be called by the derived destructor, so that the writer never runs into a half-destroyed
  // object.
  void stopWriter();
  // Queues a private copy. 0, -63 when the queue is full, or the writer's failure.
  int32_t enqueue(const AVData& frame);
  int32_t failure() const { return m_iFailure.load(); }
  std::string currentFileName() const;
  std::vector<uint8_t> headerBytes() const;

  // Writer thread side. 0 or a failure code (-153, -155, -56, -58); a failure ends the writer.
  virtual int32_t openFile(const std::string& strName) = 0;
  virtual int32_t writeFrame(const AVData& frame) = 0;
  virtual void closeFile() = 0;
  // Called after each batch of frames was written; 0 or a failure code.
  virtual int32_t endBatch() { return 0; }
  // Called by start before the writer runs.
  virtual void onStart() {}
  bool writerRunning() const { return m_thread.joinable(); }

 private:
  void run();
  bool writeBatch(std::deque<std::unique_ptr<AVData>>& queue);
  void noteDrop();

  StreamSettings m_settings;
  mutable std::mutex m_nameMutex;
  std::string m_strFileName;
  std::atomic<bool> m_bFileCurrent{false};
  mutable std::mutex m_headerMutex;
  std::vector<uint8_t> m_vecHeader;

  mutable std::mutex m_queueMutex;
  std::condition_variable m_wakeCondition;
  // Set (under the queue lock) once the writer tried its first open or ended.
  bool m_bFirstOpenTried = false;
  std::condition_variable m_openCondition;
  std::deque<std::unique_ptr<AVData>> m_queue;
  uint64_t m_qwQueuedBytes = 0;
  std::atomic<uint64_t> m_qwMaxQueuedBytes{kMaxQueuedBytes};
  bool m_bStop = false;

  std::thread m_thread;
  std::atomic<int32_t> m_iFailure{0};
  std::atomic<uint64_t> m_qwBytesWritten{0};
  std::atomic<uint64_t> m_qwDropped{0};
  int64_t m_llLastDropReport = 0;
  uint64_t m_qwDroppedReported = 0;
};

}  // namespace LumiraView
