#pragma once

// The process-wide pool of decoding threads. Each playing H264VideoPlayer is attached to the
// worker that serves the fewest players; one worker decodes its players in turn, always the one
// whose next frame is due first, so threads do not grow with the number of panes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "GThread.h"

namespace LumiraView {

class H264VideoPlayer;

class DecoderWorker {
 public:
  // The thread object is made here; its thread starts with the first player.
  DecoderWorker();
  ~DecoderWorker();
  DecoderWorker(const DecoderWorker&) = delete;
  DecoderWorker& operator=(const DecoderWorker&) = delete;

  std::size_t playerCount() const;
  bool holds(const H264VideoPlayer* pPlayer) const;
  void add(H264VideoPlayer* pPlayer);
  // Waits for a running pass, which may still use the player; the thread stops when the last
  // player leaves.
  void remove(H264VideoPlayer* pPlayer);
  // A frame was queued for one of the players: ends the current wait.
  void wake();
  // The worker's "DecoderThread": running while the worker has players.
  Technic::GThread& thread() { return m_thread; }

 private:
  // One turn of the thread: a pass, then its wait. Non-zero ends the thread.
  int step();
  struct Plan {
    int32_t iWaitMs;   // how long to wait for a wake before the next pass (0: go on at once)
    int32_t iSlackMs;  // after a full wait: players due within this are decoded with the group
    bool bStop;
  };
  // Decodes the due players once, or plans the wait for the next group.
  Plan pass(int32_t iSlackMs);
  // Waits up to iMs for a wake; true when one came.
  bool waitForWake(int32_t iMs);

  // Guards the player list and the stop flag only, so that attaching, counting and removing
  // never wait for a decode.
  mutable std::mutex m_mutex;
  // Held while a pass decodes (never while it waits): remove() takes it to know that no pass
  // still uses the player it took out.
  std::mutex m_passMutex;
  std::vector<H264VideoPlayer*> m_vecPlayers;
  bool m_bStop = false;
  // Carried from one step to the next.
  int32_t m_iSlackMs = 0;
  // The running thread's id, so that a player removed from its own decode callback does not
  // wait for the thread it runs on.
  std::atomic<std::thread::id> m_workerId{};

  std::mutex m_wakeMutex;
  std::condition_variable m_wakeCondition;
  bool m_bWoken = false;

  // Last member: destroyed first, so its thread never outlives the members it uses.
  Technic::GThread m_thread;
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
