#include "CMediaBlockSender.h"

#include "SdkLog.h"

namespace NWTransfer {

CMediaBlockSender::~CMediaBlockSender() {
  bool bStarted = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    bStarted = m_eState == eStateStarted;
  }
  if (bStarted) Stop();
}

int CMediaBlockSender::Start(FnSendBlock fnSend) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_eState == eStateStarted || !fnSend) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::shared_ptr<CQueue> pQueue = std::make_shared<CQueue>(std::move(fnSend));
  if (pQueue->ring.Initialize(m_dwRingBytes) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_pQueue = pQueue;
  if (m_thread.Start(this) != 0) {
    m_pQueue.reset();
    SDK_LOG_FAILED();
    return 1;
  }
  m_eState = eStateStarted;
  return 0;
}

int CMediaBlockSender::Stop() {
  std::shared_ptr<CQueue> pQueue;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_eState == eStateStopped) {
      SdkLog("%s", m_pszStopAgain);
      return 1;
    }
    m_eState = eStateStopped;
    pQueue = std::move(m_pQueue);
  }
  // The cycle waits for queued blocks: it is woken to see the stop before the thread is ended.
  {
    std::lock_guard<std::mutex> guard(pQueue->lock);
    pQueue->bRunning = false;
  }
  pQueue->cvWake.notify_all();
  // A worker still blocked in its send after the stop time-out is let go with its own reference
  // to the queue: the owner ends the media connection before this stop, so that the send returns.
  if (m_thread.Stop() != 0) SDK_LOG_FAILED();
  return 0;
}

int CMediaBlockSender::Send(const tagStreamDepictWords& stWords, const uint8_t* pbyData,
                            uint32_t dwLength) {
  if (pbyData == nullptr || dwLength == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::shared_ptr<CQueue> pQueue;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pQueue = m_pQueue;
  }
  if (pQueue == nullptr) return 1;
  {
    std::lock_guard<std::mutex> guard(pQueue->lock);
    if (!pQueue->bRunning) return 1;
    // Only the block that does not fit is lost; the queue before it stays whole and in order.
    if (pQueue->ring.Push(pbyData, dwLength) != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    pQueue->dequeWords.push_back(stWords);
  }
  pQueue->cvWake.notify_one();
  return 0;
}

uint32_t CMediaBlockSender::QueuedCount() {
  std::shared_ptr<CQueue> pQueue;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pQueue = m_pQueue;
  }
  if (pQueue == nullptr) return 0;
  std::lock_guard<std::mutex> guard(pQueue->lock);
  return static_cast<uint32_t>(pQueue->dequeWords.size());
}

int CMediaBlockSender::Run() {
  std::shared_ptr<CQueue> pQueue;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pQueue = m_pQueue;
  }
  if (pQueue == nullptr) return 1;
  // From here on only the queue is used: after a stop that gave up on this thread, the sender
  // itself may be gone when the send comes back.
  std::unique_lock<std::mutex> lock(pQueue->lock);
  pQueue->cvWake.wait(lock, [&] { return !pQueue->bRunning || !pQueue->dequeWords.empty(); });
  if (!pQueue->bRunning) return 1;
  unsigned char* pbyBlock = nullptr;
  uint32_t dwLength = 0;
  uint32_t dwExtra = 0;
  if (pQueue->ring.Front(pbyBlock, dwLength, dwExtra) != 0) {
    // The descriptor list and the ring always move together; a mismatch drops the descriptor.
    SDK_LOG_FAILED();
    pQueue->dequeWords.pop_front();
    return 0;
  }
  const tagStreamDepictWords stWords = pQueue->dequeWords.front();
  // The block stays in the ring while it is sent (the producer only appends), so the send runs
  // without the lock and the caller's Send never waits for the network.
  lock.unlock();
  pQueue->fnSend(stWords, pbyBlock, dwLength);
  lock.lock();
  pQueue->ring.PopFront();
  pQueue->dequeWords.pop_front();
  return pQueue->bRunning ? 0 : 1;
}

}  // namespace NWTransfer
