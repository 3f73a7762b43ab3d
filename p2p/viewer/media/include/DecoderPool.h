#pragma once

// The process-wide pool of decoding threads. Each playing H264VideoPlayer is attached to the
// worker that serves the fewest players; one worker decodes its players in turn, always the one
// whose next frame is due first, so threads do not grow with the number of panes.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace LumiraView {

class H264VideoPlayer;

class DecoderWorker {
 public:
  DecoderWorker() = default;
  ~DecoderWorker();
  DecoderWorker(const DecoderWorker&) = delete;
  DecoderWorker& operator=(const DecoderWorker&) = delete;

  std::size_t playerCount() const;
  bool holds(const H264VideoPlayer* pPlayer) const;
  void add(H264VideoPlayer* pPlayer);
  // Waits for a running pass; the thread stops when the last player leaves.
  void remove(H264VideoPlayer* pPlayer);
  // A frame was queued for one of the players: ends the current wait.
  void wake();

 private:
  void run();
  void pass();
  // Waits up to iMs for a wake; true when one came.
  bool waitForWake(int32_t iMs);

  mutable std::mutex m_mutex;  // held for a whole pass
  std::vector<H264VideoPlayer*> m_vecPlayers;
  std::thread m_thread;
  bool m_bStop = false;

  std::mutex m_wakeMutex;
  std::condition_variable m_wakeCondition;
  bool m_bWoken = false;
};

class DecoderPool {
 public:
  static constexpr int32_t kMaxWorkers = 8;

  static DecoderPool& instance();
  // min(processors, 8), at least 1: every processor decodes, up to eight.
  static int32_t workerCountFor(int64_t llProcessors);

  explicit DecoderPool(int32_t iWorkers);
  DecoderPool(const DecoderPool&) = delete;
  DecoderPool& operator=(const DecoderPool&) = delete;

  int32_t workerCount() const { return static_cast<int32_t>(m_vecWorkers.size()); }
  // Players per worker, in pool order.
  std::vector<std::size_t> load() const;
  // A player already attached stays with its worker; else it goes to the least loaded (the
  // first of equals).
  void attach(H264VideoPlayer* pPlayer);
  void detach(H264VideoPlayer* pPlayer);

 private:
  mutable std::mutex m_mutex;
  std::vector<std::unique_ptr<DecoderWorker>> m_vecWorkers;
};

}  // namespace LumiraView
