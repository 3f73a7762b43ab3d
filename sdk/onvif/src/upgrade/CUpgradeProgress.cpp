#include "CUpgradeProgress.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace CommandInfo {

namespace {

constexpr int kSteps = 10;
constexpr auto kStepTime = std::chrono::milliseconds(1000);
constexpr auto kEndWait = std::chrono::milliseconds(2000);

// One lock and one wake-up for every progress thread and the steps given by tests.
std::mutex g_lock;
std::condition_variable g_wake;
bool g_bGivenSteps = false;
int g_nGivenSteps = 0;

}  // namespace

// What the thread and its owner share; the thread holds it too, so that a thread that outlives a
// bounded wait still finds it.
struct CUpgradeProgress::tagShared {
  uint64_t nLength = 0;
  Report report;
  bool bRunning = true;
  bool bReporting = false;
  bool bEnded = false;
  std::thread thread;
};

uint32_t CUpgradeProgress::BytesAtStep(uint64_t nLength, int nStep) {
  const uint64_t nBytes = nStep >= kSteps ? nLength * 99 / 100 : nLength * static_cast<uint64_t>(nStep) / 10;
  return static_cast<uint32_t>(nBytes);
}

CUpgradeProgress::CUpgradeProgress(uint64_t nLength, Report report)
    : m_pShared(std::make_shared<tagShared>()) {
  m_pShared->nLength = nLength;
  m_pShared->report = std::move(report);
  m_pShared->thread = std::thread([pShared = m_pShared] {
    std::unique_lock<std::mutex> lock(g_lock);
    for (int nStep = 1; nStep <= kSteps; ++nStep) {
      auto stopped = [&] { return !pShared->bRunning; };
      if (g_bGivenSteps) {
        g_wake.wait(lock, [&] { return stopped() || g_nGivenSteps > 0; });
        if (!stopped()) --g_nGivenSteps;
      } else {
        g_wake.wait_for(lock, kStepTime, stopped);
      }
      if (stopped()) break;
      pShared->bReporting = true;
      lock.unlock();
      pShared->report(BytesAtStep(pShared->nLength, nStep));
      lock.lock();
      pShared->bReporting = false;
      g_wake.notify_all();
    }
    pShared->bEnded = true;
    g_wake.notify_all();
  });
}

CUpgradeProgress::~CUpgradeProgress() { Stop(); }

void CUpgradeProgress::Stop() {
  if (!m_pShared->thread.joinable()) return;
  bool bEnded = false;
  {
    std::unique_lock<std::mutex> lock(g_lock);
    m_pShared->bRunning = false;
    g_wake.notify_all();
    g_wake.wait(lock, [&] { return !m_pShared->bReporting; });
    // No report starts after this point; the thread ends at its next look at the flag.
    bEnded = g_wake.wait_for(lock, kEndWait, [&] { return m_pShared->bEnded; });
  }
  if (bEnded) {
    m_pShared->thread.join();
  } else {
    m_pShared->thread.detach();
  }
}

void CUpgradeProgress::UseGivenSteps(bool bGiven) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_bGivenSteps = bGiven;
  g_nGivenSteps = 0;
  g_wake.notify_all();
}

void CUpgradeProgress::GiveStep() {
  std::lock_guard<std::mutex> guard(g_lock);
  ++g_nGivenSteps;
  g_wake.notify_all();
}

}  // namespace CommandInfo
