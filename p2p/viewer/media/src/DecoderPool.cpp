#include "DecoderPool.h"

#include <algorithm>
#include <chrono>

#include "H264VideoPlayer.h"

namespace LumiraView {

DecoderWorker::DecoderWorker()
    : m_thread(
          "DecoderThread", [] { return 0; }, [this] { return step(); },
          [this] {
            m_workerId.store(std::thread::id{});
            return 0;
          }) {}

DecoderWorker::~DecoderWorker() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_vecPlayers.clear();
  m_bStop = true;
  lock.unlock();
  wake();
  if (m_workerId.load() != std::this_thread::get_id()) m_thread.stop();
}

std::size_t DecoderWorker::playerCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_vecPlayers.size();
}

bool DecoderWorker::holds(const H264VideoPlayer* pPlayer) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::find(m_vecPlayers.begin(), m_vecPlayers.end(), pPlayer) != m_vecPlayers.end();
}

void DecoderWorker::add(H264VideoPlayer* pPlayer) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_vecPlayers.push_back(pPlayer);
  pPlayer->attachTo(this);
  if (m_vecPlayers.size() != 1) return;
  m_bStop = false;
  lock.unlock();
  // Added from the worker's own decode callback after its last player left: the thread has
  // not ended yet and goes on, as the stop flag is cleared.
  if (m_workerId.load() == std::this_thread::get_id()) return;
  // A thread whose last player left on the thread itself may still be ending: wait for it,
  // then start afresh.
  m_thread.stop();
  m_iSlackMs = 0;
  m_thread.start();
}

void DecoderWorker::remove(H264VideoPlayer* pPlayer) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto it = std::find(m_vecPlayers.begin(), m_vecPlayers.end(), pPlayer);
  if (it == m_vecPlayers.end()) return;
  m_vecPlayers.erase(it);
  pPlayer->attachTo(nullptr);
  bool bLast = m_vecPlayers.empty();
  if (bLast) m_bStop = true;
  lock.unlock();
  // On the worker's own thread (a decode callback): the pass ends by itself, and the thread
  // ends at its next pass when no player came back.
  if (m_workerId.load() == std::this_thread::get_id()) return;
  {
    // A pass that began before the erase works on its own copy of the list: wait for it.
    std::lock_guard<std::mutex> passLock(m_passMutex);
  }
  if (!bLast) return;
  wake();
  // The last player left: the thread stops, and this waits for its end.
  m_thread.stop();
}

void DecoderWorker::wake() {
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_bWoken = true;
  }
  m_wakeCondition.notify_one();
}

bool DecoderWorker::waitForWake(int32_t iMs) {
  std::unique_lock<std::mutex> lock(m_wakeMutex);
  bool bWoken = m_wakeCondition.wait_for(lock, std::chrono::milliseconds(iMs), [this] { return m_bWoken; });
  m_bWoken = false;
  return bWoken;
}

int DecoderWorker::step() {
  m_workerId.store(std::this_thread::get_id());
  Plan plan = pass(m_iSlackMs);
  if (plan.bStop) {
    // The thread ends now; its id may be given to another thread later.
    m_workerId.store(std::thread::id{});
    return 1;
  }
  m_iSlackMs = 0;
  if (plan.iWaitMs <= 0) return 0;
  // The wait holds no lock, so players can be attached, counted and removed meanwhile.
  bool bWoken = waitForWake(plan.iWaitMs);
  // After a full wait the planned group is decoded as one, though its last members may be a
  // few milliseconds early; a new frame plans again.
  if (!bWoken) m_iSlackMs = plan.iSlackMs;
  return 0;
}

DecoderWorker::Plan DecoderWorker::pass(int32_t iSlackMs) {
  std::lock_guard<std::mutex> passLock(m_passMutex);
  std::vector<H264VideoPlayer*> vecPlayers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStop) return {0, 0, true};
    vecPlayers = m_vecPlayers;
  }
  struct Due {
    H264VideoPlayer* pPlayer;
    int32_t iDueMs;
  };
  std::vector<Due> vecDue;
  bool bAnyQueued = false;
  bool bAllPaused = !vecPlayers.empty();
  for (H264VideoPlayer* pPlayer : vecPlayers) {
    int32_t iDue = -1;
    if (pPlayer->isPaused()) {
      // A paused pane keeps showing its last picture (drawn again after a window change).
      pPlayer->redrawPaused();
      iDue = 100;
    } else {
      bAllPaused = false;
      iDue = pPlayer->timeUntilDue();
      if (iDue >= 0) bAnyQueued = true;
      // Due within the slack of a group whose wait has passed: decode it now.
      if (iDue > 0 && iDue <= iSlackMs) iDue = 0;
    }
    if (iDue != -1) vecDue.push_back({pPlayer, iDue});
  }
  if (!bAnyQueued) {
    // Nothing to decode: sleep until a frame is queued, at most 20 ms (or 100 ms when all pause).
    return {bAllPaused ? 100 : 20, 0, false};
  }
  // Equal dues keep list order.
  std::stable_sort(vecDue.begin(), vecDue.end(), [](const Due& a, const Due& b) { return a.iDueMs < b.iDueMs; });
  // The group: ready players (due 0), or the players due within 5 ms of each other.
  int32_t iReady = 0;
  int32_t iWaiting = 0;
  int32_t iGroupDue = 0;
  int32_t iPrevious = 0;
  for (const Due& due : vecDue) {
    if (due.iDueMs == 100 && due.pPlayer->isPaused()) break;
    if (due.iDueMs == 0) {
      ++iReady;
      iPrevious = 0;
      continue;
    }
    if (iReady + iWaiting > 0 && due.iDueMs > iPrevious + 5) break;
    iGroupDue = due.iDueMs;
    iPrevious = due.iDueMs;
    ++iWaiting;
  }
  if (iReady == 0) {
    int32_t iWaitMs = iGroupDue > 0 ? iGroupDue + 5 * (iReady - iWaiting + 1) : 0;
    if (iWaitMs > 0) return {iWaitMs, std::max(iGroupDue - iWaitMs, 0), false};
  }
  for (const Due& due : vecDue) {
    if (due.pPlayer->isPaused()) continue;
    if (iReady > 0 && due.iDueMs != 0) break;
    if (due.iDueMs > iGroupDue) break;
    due.pPlayer->decodeOne();
  }
  return {0, 0, false};
}

DecoderPool& DecoderPool::instance() {
  static DecoderPool pool(workerCountFor(static_cast<int64_t>(std::thread::hardware_concurrency())));
  return pool;
}

int32_t DecoderPool::workerCountFor(int64_t llProcessors) {
  // Every processor decodes, up to eight; a system that reports none gets one worker.
  return static_cast<int32_t>(std::clamp<int64_t>(llProcessors, 1, kMaxWorkers));
}

DecoderPool::DecoderPool(int32_t iWorkers) {
  for (int32_t i = 0; i < std::max(iWorkers, 1); ++i) m_vecWorkers.push_back(std::make_unique<DecoderWorker>());
}

std::vector<std::size_t> DecoderPool::load() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::size_t> vecLoad;
  for (const auto& pWorker : m_vecWorkers) vecLoad.push_back(pWorker->playerCount());
  return vecLoad;
}

void DecoderPool::attach(H264VideoPlayer* pPlayer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  DecoderWorker* pLeast = nullptr;
  std::size_t least = SIZE_MAX;
  for (const auto& pWorker : m_vecWorkers) {
    if (pWorker->holds(pPlayer)) return;
    std::size_t count = pWorker->playerCount();
    if (count < least) {
      least = count;
      pLeast = pWorker.get();
    }
  }
  pLeast->add(pPlayer);
}

void DecoderPool::detach(H264VideoPlayer* pPlayer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& pWorker : m_vecWorkers) pWorker->remove(pPlayer);
}

}  // namespace LumiraView
