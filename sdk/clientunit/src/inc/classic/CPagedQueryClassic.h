#pragma once

// What the classic record-file query and device-log query share: a raw media connection, page
// requests of 12 bytes (page number, request code, 0) written on it, and page answers (page
// number, status, length, then length bytes of fixed-size records: 272 per file, 52 per log
// entry) parsed into a queue from which GetNext takes one record per call.
//
// Statuses: 1000 records follow, 1001 error, 1002 not ready, 1003 no more records, 1004 and 1005
// errors, 1006-1015 not handled (taken as 1005). A page answer that ends the query (1003, an
// error, or a page of no records) marks it ended: no further page is requested, and GetNext
// answers 3 once the queue is empty, so that a caller that asks again is told the end instead of
// "nothing yet" for ever.
//
// Records are appended on the media thread and taken on the caller's; the queue has its own
// mutex, and a signal wakes the caller when a page answer came.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "CSignal.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace NWCommunicationEngine {
class CMediaClientClassic;
}

namespace ApplicationLayer {

class CPagedQueryClassic : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  static constexpr uint32_t kHeadSize = 12;
  enum eStatus : uint32_t {
    eStatusRecords = 1000,
    eStatusError = 1001,
    eStatusNotReady = 1002,
    eStatusNoMore = 1003,
    eStatusBadAnswer = 1004,
    eStatusRefused = 1005,
    eStatusLastKnown = 1015,
  };
  enum eNext : int { eNextRecord = 0, eNextNothingYet = 2, eNextEnd = 3 };
  using Record = std::vector<uint8_t>;

  // A record's size, the request code of the page requests, the longest wait for a page answer,
  // and what GetNext answers for an error status (the file query 1, the log query 2).
  CPagedQueryClassic(uint32_t dwRecordSize, uint32_t dwRequestCode, uint32_t dwWaitMs,
                     int iErrorAnswer);
  ~CPagedQueryClassic() override = default;
  CPagedQueryClassic(const CPagedQueryClassic&) = delete;
  CPagedQueryClassic& operator=(const CPagedQueryClassic&) = delete;

  // The next record that passes fnFilter (records that fail it are dropped): 0 one record; 2
  // nothing yet; 3 no more records; 1 no media connection; the error answer for an error status.
  // A page is waited for at most the query's longest wait, or dwWaitMs when that is shorter.
  int GetNext(Record& vecRecord, const std::function<bool(const Record&)>& fnFilter,
              uint32_t dwWaitMs = UINT32_MAX);
  uint32_t GetStatus() const { return m_dwStatus.load(); }
  bool IsEnded() const { return m_bEnded.load(); }
  uint32_t GetPagesRequested() const { return m_dwPageCounter.load(); }

  // IMediaSessionReceiveActionClassic: the page answers, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) override { return 0; }

  // One page answer from the buffer's start (what the media session holds), with the pages
  // requested so far: 0 taken (the bytes may go), 1 keep them and wait for more.
  int ProcessAnswer(const uint8_t* pbyData, uint32_t dwLength) {
    return ProcessAnswer(pbyData, dwLength, m_dwPageCounter.load());
  }
  int ProcessAnswer(const uint8_t* pbyData, uint32_t dwLength, uint32_t dwPagesRequested);
  // The next record as GetNext takes it, without asking the device (false when none is queued).
  bool TakeQueued(Record& vecRecord);

 protected:
  // The media client the page requests go out on (null: none).
  void SetSender(NWCommunicationEngine::CMediaClientClassic* pSender) { m_pSender.store(pSender); }
  // A fresh query: status 1002, nothing queued, no page requested.
  void Begin();

 private:
  int SendPageRequest();
  void Finish(uint32_t dwStatus);

  const uint32_t m_dwRecordSize;
  const uint32_t m_dwRequestCode;
  const uint32_t m_dwWaitMs;
  const int m_iErrorAnswer;
  std::atomic<NWCommunicationEngine::CMediaClientClassic*> m_pSender{nullptr};
  std::atomic<uint32_t> m_dwStatus{1004};
  std::atomic<bool> m_bEnded{false};
  std::atomic<uint32_t> m_dwPageCounter{0};
  std::mutex m_lockQueue;
  std::deque<Record> m_dequeRecords;
  System::CSignal m_signal;
};

}  // namespace ApplicationLayer
