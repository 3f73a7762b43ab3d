#include "CPagedQueryClassic.h"

#include "CMediaClientClassic.h"
#include "CMediaPacketLogQueryClassicDepict.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

uint32_t ReadWord(const uint8_t* pby) {
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

}  // namespace

CPagedQueryClassic::CPagedQueryClassic(uint32_t dwRecordSize, uint32_t dwRequestCode,
                                       uint32_t dwWaitMs, int iErrorAnswer)
    : m_dwRecordSize(dwRecordSize),
      m_dwRequestCode(dwRequestCode),
      m_dwWaitMs(dwWaitMs),
      m_iErrorAnswer(iErrorAnswer) {
  if (m_signal.create() != 0) SDK_LOG_FAILED();
}

void CPagedQueryClassic::Begin() {
  std::lock_guard<std::mutex> guard(m_lockQueue);
  m_dequeRecords.clear();
  m_dwStatus.store(eStatusNotReady);
  m_bEnded.store(false);
  m_dwPageCounter.store(0);
}

int CPagedQueryClassic::SendPageRequest() {
  NWCommunicationEngine::CMediaClientClassic* pMedia = m_pSender.load();
  if (pMedia == nullptr) return 1;
  NWLogQuery::CMediaPacketLogQueryClassicDepict depict;
  depict.SetRequest(m_dwPageCounter.fetch_add(1), m_dwRequestCode);
  if (pMedia->Send(&depict, nullptr, false) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CPagedQueryClassic::GetNext(Record& vecRecord,
                                const std::function<bool(const Record&)>& fnFilter,
                                uint32_t dwWaitMs) {
  if (m_pSender.load() == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  bool bEmpty = false;
  {
    std::lock_guard<std::mutex> guard(m_lockQueue);
    bEmpty = m_dequeRecords.empty();
  }
  if (bEmpty && !m_bEnded.load()) {
    m_signal.wait(0);
    if (SendPageRequest() == 0) m_signal.wait(dwWaitMs < m_dwWaitMs ? dwWaitMs : m_dwWaitMs);
  }
  {
    std::lock_guard<std::mutex> guard(m_lockQueue);
    while (!m_dequeRecords.empty()) {
      Record vecFront = std::move(m_dequeRecords.front());
      m_dequeRecords.pop_front();
      if (!fnFilter || fnFilter(vecFront)) {
        vecRecord = std::move(vecFront);
        return eNextRecord;
      }
    }
  }
  const uint32_t dwStatus = m_dwStatus.load();
  if (dwStatus == eStatusNoMore) return eNextEnd;
  if (dwStatus == eStatusRecords || dwStatus == eStatusNotReady)
    return m_bEnded.load() ? eNextEnd : eNextNothingYet;
  return m_iErrorAnswer;
}

bool CPagedQueryClassic::TakeQueued(Record& vecRecord) {
  std::lock_guard<std::mutex> guard(m_lockQueue);
  if (m_dequeRecords.empty()) return false;
  vecRecord = std::move(m_dequeRecords.front());
  m_dequeRecords.pop_front();
  return true;
}

void CPagedQueryClassic::Finish(uint32_t dwStatus) {
  m_dwStatus.store(dwStatus);
  m_bEnded.store(true);
  m_signal.signal();
}

int CPagedQueryClassic::ProcessAnswer(const uint8_t* pbyData, uint32_t dwLength,
                                      uint32_t dwPagesRequested) {
  if (pbyData == nullptr || dwLength < kHeadSize) {
    // A page head split over two reads: wait for the rest.
    return 1;
  }
  const uint32_t dwPage = ReadWord(pbyData);
  const uint32_t dwStatus = ReadWord(pbyData + 4);
  const uint32_t dwRecords = ReadWord(pbyData + 8);
  if (dwStatus < eStatusRecords || dwStatus > eStatusLastKnown) {
    SDK_LOG_NUMBER(dwStatus);
    Finish(eStatusBadAnswer);
    return 0;
  }
  if (uint64_t{dwPage} + 1 > dwPagesRequested || dwStatus > eStatusRefused) {
    SDK_LOG_NUMBER(dwPage);
    Finish(eStatusRefused);
    return 0;
  }
  switch (dwStatus) {
    case eStatusRecords:
      break;
    case eStatusNotReady:
      m_dwStatus.store(eStatusNotReady);
      m_signal.signal();
      return 0;
    case eStatusNoMore:
      Finish(eStatusNoMore);
      return 0;
    default:
      SDK_LOG_NUMBER(dwStatus);
      Finish(dwStatus);
      return 0;
  }
  if (dwRecords % m_dwRecordSize != 0) {
    SDK_LOG_FAILED();
    Finish(eStatusBadAnswer);
    return 0;
  }
  const uint64_t qwWhole = uint64_t{kHeadSize} + dwRecords;
  if (dwLength < qwWhole) return 1;
  if (dwLength > qwWhole) {
    // More than one answer per request: the page cannot be trusted.
    SDK_LOG_FAILED();
    Finish(eStatusBadAnswer);
    return 0;
  }
  m_dwStatus.store(eStatusRecords);
  if (dwRecords == 0) {
    // A page of no records ends the query.
    Finish(eStatusRecords);
    return 0;
  }
  {
    std::lock_guard<std::mutex> guard(m_lockQueue);
    for (uint32_t dwAt = kHeadSize; dwAt < qwWhole; dwAt += m_dwRecordSize)
      m_dequeRecords.emplace_back(pbyData + dwAt, pbyData + dwAt + m_dwRecordSize);
  }
  m_signal.signal();
  return 0;
}

int CPagedQueryClassic::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase*,
                                           const NWCommunicationEngine::MediaBlock* pBlock,
                                           NWCommunicationEngine::CMediaSessionClassic*) {
  if (pBlock == nullptr) return 0;
  return ProcessAnswer(pBlock->m_pbyData, pBlock->m_dwLength);
}

}  // namespace ApplicationLayer
