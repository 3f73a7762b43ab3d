#pragma once

// The sender in front of a voice session or a stream transfer: the caller's send only queues a
// copy of the block (in a ring of fixed capacity) with its descriptor; a thread of the sender
// sends the queued blocks, oldest first, one item message each, as soon as they are queued. The
// caller never waits for the network.
//
// Threads: Start and Stop from the owner's control calls; Send from any caller's thread; the
// worker (the kit's System::TThread, one block per cycle) sends under the media session's send
// lock.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "CAnnulusBuffer.h"
#include "TThread.h"
#include "tagStreamDepictWords.h"

namespace NWTransfer {

class CMediaBlockSender {
 public:
  enum eState : int32_t { eStateStarted = 4, eStateStopped = 5 };
  // Sends one block as one item message (the media connection's send); its result is not used.
  using FnSendBlock =
      std::function<int(const tagStreamDepictWords& stWords, const uint8_t* pbyData, uint32_t)>;

  // dwRingBytes: the most audio or media that may wait; pszStopAgain: the line of a second stop.
  CMediaBlockSender(uint32_t dwRingBytes, const char* pszStopAgain)
      : m_dwRingBytes(dwRingBytes), m_pszStopAgain(pszStopAgain) {}
  virtual ~CMediaBlockSender();
  CMediaBlockSender(const CMediaBlockSender&) = delete;
  CMediaBlockSender& operator=(const CMediaBlockSender&) = delete;

  // 0; 1 (logged) when the ring or the thread cannot be made.
  int Start(FnSendBlock fnSend);
  // 0; 1 with the stop-again line when stopped already.
  int Stop();
  // Queues a copy of the block. 0; 1 when not running, for an empty block, or when the ring has
  // no room for this block: then only this block is dropped, and what is queued before it still
  // goes out in order.
  int Send(const tagStreamDepictWords& stWords, const uint8_t* pbyData, uint32_t dwLength);
  // Blocks queued and not yet sent.
  uint32_t QueuedCount();
  // How long Stop waits for a send under way before it lets the worker go (tests shorten it).
  void SetStopTimeout(uint32_t dwMilliseconds) { m_thread.SetStopTimeout(dwMilliseconds); }

  // The worker's cycle: waits for a queued block and sends it. 0, or 1 once stopped (the thread
  // ends).
  int Run();

 private:
  // What the worker uses while it sends: one per Start, shared by the sender and its worker, so
  // that a stop that had to give up on a worker blocked in its send frees nothing that worker
  // still uses; the worker's reference goes when its send comes back.
  struct CQueue {
    explicit CQueue(FnSendBlock fnBlockSend) : fnSend(std::move(fnBlockSend)) {}
    std::mutex lock;
    std::condition_variable cvWake;
    CommonKit::CAnnulusBuffer ring;
    std::deque<tagStreamDepictWords> dequeWords;
    const FnSendBlock fnSend;
    bool bRunning = true;
  };

  const uint32_t m_dwRingBytes;
  const char* m_pszStopAgain;
  // Guards m_pQueue and m_eState; taken before a queue's own lock.
  std::mutex m_lock;
  std::shared_ptr<CQueue> m_pQueue;
  int32_t m_eState = eStateStopped;
  System::TThread<CMediaBlockSender> m_thread;
};

}  // namespace NWTransfer
