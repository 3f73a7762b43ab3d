#include "CClassicRecordService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "CClassicDevice.h"
#include "CFileDownloadCreateReply.h"
#include "CFileDownloadCreateRequest.h"
#include "CFileDownloadReleaseReply.h"
#include "CFileQueryCreatRequest.h"
#include "CLogQueryCreatRequest.h"
#include "TClassicByteRequest.h"
#include "TClassicEmptyPacket.h"
#include "TClassicResultPacket.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kPageHead = 12;
constexpr uint32_t kPageRequestSize = 12;
constexpr uint32_t kBlockRequestSize = 16;
constexpr uint32_t kFragmentSize = 8192;
constexpr uint32_t kStatusRecords = 1000;
constexpr uint32_t kStatusNoMore = 1003;

void PutWord(std::vector<uint8_t>& vecOut, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) vecOut.push_back(static_cast<uint8_t>(dwValue >> (8 * i)));
}

void SetWord(uint8_t* pby, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) pby[i] = static_cast<uint8_t>(dwValue >> (8 * i));
}

uint32_t Word(const uint8_t* pby) {
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

}  // namespace

CClassicRecordService::CClassicRecordService(CClassicDevice& rDevice) : m_rDevice(rDevice) {}

CClassicRecordService::~CClassicRecordService() { Stop(); }

void CClassicRecordService::RegisterHandlers() {
  m_rDevice.AddHandler(CmdPacket::CFileQueryCreatRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnFileQuery(stRequest); });
  m_rDevice.AddHandler(
      CmdPacket::CFileQueryReleseRequest::kCode,
      [this](const tagClassicRequest& stRequest) { OnFileQueryRelease(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CLogQueryCreatRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnLogQuery(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CFileDownloadCreateRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnDownload(stRequest); });
  m_rDevice.AddHandler(
      CmdPacket::CFileDownloadReleaseRequest::kCode,
      [this](const tagClassicRequest& stRequest) { OnDownloadRelease(stRequest); });
}

void CClassicRecordService::Start(uint32_t dwChannels) {
  const uint64_t qwNowMs =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
  const uint64_t qwEndMs = qwNowMs / 60000 * 60000;
  const uint64_t qwBeginMs = qwEndMs - uint64_t{kDefaultDays} * 24 * 3600 * 1000;
  for (uint32_t dwChannel = 0; dwChannel < dwChannels; ++dwChannel)
    m_cRecordings.AddGenerated(DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel),
                               qwBeginMs, qwEndMs);
}

void CClassicRecordService::Stop() {
  std::vector<std::shared_ptr<tagQuery>> vecQueries;
  std::vector<std::shared_ptr<tagDownload>> vecDownloads;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    vecQueries.swap(m_vecQueries);
    vecDownloads.swap(m_vecDownloads);
  }
  for (auto& pQuery : vecQueries) pQuery->pLink->Close();
  for (auto& pDownload : vecDownloads) pDownload->pLink->Close();
}

void CClassicRecordService::SetLog(std::vector<tagLogEntry> vecEntries) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecLog = std::move(vecEntries);
}

CClassicRecordService::tagFileQueryRequest CClassicRecordService::LastFileQuery() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stLastFileQuery;
}

std::vector<uint8_t> CClassicRecordService::FileRecord(
    const DeviceSimMedia::IRecordSegment& cSegment) {
  const DeviceSimMedia::RecordSegmentInfo stInfo = cSegment.Info();
  std::vector<uint8_t> vecRecord(kFileRecordSize, 0);
  std::memcpy(vecRecord.data(), stInfo.strName.data(),
              std::min<std::size_t>(stInfo.strName.size(), 255));
  SetWord(&vecRecord[256], stInfo.dwRecordType);
  SetWord(&vecRecord[260], static_cast<uint32_t>(stInfo.qwSizeBytes));
  SetWord(&vecRecord[264], static_cast<uint32_t>(stInfo.qwStartMs / 1000));
  SetWord(&vecRecord[268], static_cast<uint32_t>((stInfo.qwEndMs + 999) / 1000));
  return vecRecord;
}

std::vector<uint8_t> CClassicRecordService::LogRecord(const tagLogEntry& stEntry) {
  std::vector<uint8_t> vecRecord(kLogRecordSize, 0);
  SetWord(vecRecord.data(), stEntry.dwTimeSeconds);
  vecRecord[4] = stEntry.byKind;
  vecRecord[5] = stEntry.bySubType;
  std::memcpy(&vecRecord[8], stEntry.strText.data(),
              std::min<std::size_t>(stEntry.strText.size(), 44));
  return vecRecord;
}

std::shared_ptr<const DeviceSimMedia::IRecordSegment> CClassicRecordService::FindFile(
    const std::string& strName) const {
  for (uint32_t dwChannel : m_cRecordings.Channels()) {
    for (auto& pSegment : m_cRecordings.Find(dwChannel, 0, UINT64_MAX)) {
      if (pSegment->Info().strName == strName) return pSegment;
    }
  }
  return nullptr;
}

int CClassicRecordService::WriteFile(const std::string& strName, const std::string& strPath) const {
  auto pSegment = FindFile(strName);
  if (!pSegment) return 1;
  std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
  if (pFile == nullptr) return 1;
  std::vector<uint8_t> vecBlock(kDownloadBlock);
  uint64_t qwOffset = 0;
  for (;;) {
    const uint64_t qwRead = pSegment->ReadAt(qwOffset, vecBlock.data(), vecBlock.size());
    if (qwRead == 0) break;
    std::fwrite(vecBlock.data(), 1, qwRead, pFile);
    qwOffset += qwRead;
  }
  return std::fclose(pFile) == 0 ? 0 : 1;
}

void CClassicRecordService::OnFileQuery(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CFileQueryCreatRequest>();
  if (pRequest == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stLastFileQuery = {pRequest->m_dwChannel, pRequest->m_dwRecordType, pRequest->m_dwStartTime,
                         pRequest->m_dwEndTime};
  }
  CmdPacket::CFileQueryCreatReply reply;
  std::shared_ptr<CClassicMediaLink> pMedia = CClassicMediaLink::Take(
      m_rDevice.MediaServer(), pRequest->m_dwLinkID, m_eQueryFault.load() == eQueryFault::eRefuse);
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  auto pQuery = std::make_shared<tagQuery>();
  pQuery->dwSession = stRequest.dwSession;
  const uint64_t qwFromMs = (uint64_t{pRequest->m_dwStartTime} + kQueryTimeOffset) * 1000;
  const uint64_t qwToMs = (uint64_t{pRequest->m_dwEndTime} + kQueryTimeOffset) * 1000;
  for (auto& pSegment : m_cRecordings.Find(pRequest->m_dwChannel, qwFromMs, qwToMs)) {
    // The request's type as the classic clients mean it: 0 and 1 every type, 2 type 1 only, 3
    // type 2 only.
    const uint32_t dwType = pSegment->Info().dwRecordType;
    if ((pRequest->m_dwRecordType == 2 && dwType != 1) ||
        (pRequest->m_dwRecordType == 3 && dwType != 2))
      continue;
    pQuery->vecRecords.push_back(FileRecord(*pSegment));
  }
  pQuery->pLink = pMedia;
  reply.m_byResult = 1;
  StartQuery(std::move(pQuery));
  stRequest.Reply(reply);
}

void CClassicRecordService::OnLogQuery(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CLogQueryCreatRequest>();
  if (pRequest == nullptr) return;
  CmdPacket::CLogQueryCreatReply reply;
  std::shared_ptr<CClassicMediaLink> pMedia = CClassicMediaLink::Take(
      m_rDevice.MediaServer(), pRequest->m_dwLinkID, m_eQueryFault.load() == eQueryFault::eRefuse);
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  auto pQuery = std::make_shared<tagQuery>();
  pQuery->dwSession = stRequest.dwSession;
  pQuery->bLog = true;
  const uint64_t qwFrom = uint64_t{pRequest->m_dwStartTime} + kQueryTimeOffset;
  const uint64_t qwTo = uint64_t{pRequest->m_dwEndTime} + kQueryTimeOffset;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const tagLogEntry& stEntry : m_vecLog) {
      if (stEntry.dwTimeSeconds < qwFrom || stEntry.dwTimeSeconds > qwTo) continue;
      if (pRequest->m_byMajorType != 0 && stEntry.byKind != pRequest->m_byMajorType) continue;
      if (pRequest->m_byMinorType != 0 && stEntry.bySubType != pRequest->m_byMinorType) continue;
      pQuery->vecRecords.push_back(LogRecord(stEntry));
    }
  }
  pQuery->pLink = pMedia;
  reply.m_byResult = 1;
  StartQuery(std::move(pQuery));
  stRequest.Reply(reply);
}

void CClassicRecordService::StartQuery(std::shared_ptr<tagQuery> pQuery) {
  tagQuery* pRaw = pQuery.get();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecQueries.push_back(pQuery);
  }
  pRaw->pLink->StartReader([this, pRaw](const uint8_t* pbyData, uint32_t dwLength) {
    OnPageRequests(*pRaw, pbyData, dwLength);
  });
}

void CClassicRecordService::OnPageRequests(tagQuery& stQuery, const uint8_t* pbyData,
                                           uint32_t dwLength) {
  stQuery.vecPending.insert(stQuery.vecPending.end(), pbyData, pbyData + dwLength);
  while (stQuery.vecPending.size() >= kPageRequestSize) {
    const uint32_t dwPage = Word(stQuery.vecPending.data());
    stQuery.vecPending.erase(stQuery.vecPending.begin(),
                             stQuery.vecPending.begin() + kPageRequestSize);
    m_dwPageRequests.fetch_add(1);
    const eQueryFault eFault = m_eQueryFault.load();
    if (eFault == eQueryFault::eSilent) continue;
    const uint32_t dwRecordSize = stQuery.bLog ? kLogRecordSize : kFileRecordSize;
    std::vector<uint8_t> vecAnswer;
    if (eFault == eQueryFault::eGarbage) vecAnswer.assign({0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    const std::size_t nLeft = stQuery.vecRecords.size() - stQuery.nNext;
    const std::size_t nTake = std::min<std::size_t>(nLeft, m_dwPageRecords.load());
    PutWord(vecAnswer, dwPage);
    PutWord(vecAnswer, nTake > 0 ? kStatusRecords : kStatusNoMore);
    const uint32_t dwBytes = static_cast<uint32_t>(nTake * dwRecordSize);
    PutWord(vecAnswer, eFault == eQueryFault::eBadLength && nTake > 0 ? dwBytes - 1 : dwBytes);
    for (std::size_t i = 0; i < nTake; ++i) {
      const auto& vecRecord = stQuery.vecRecords[stQuery.nNext++];
      vecAnswer.insert(vecAnswer.end(), vecRecord.begin(), vecRecord.end());
    }
    stQuery.pLink->WriteRaw(vecAnswer.data(), static_cast<uint32_t>(vecAnswer.size()));
  }
}

void CClassicRecordService::OnFileQueryRelease(const tagClassicRequest& stRequest) {
  std::vector<std::shared_ptr<tagQuery>> vecClosed;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_vecQueries.begin(); it != m_vecQueries.end();) {
      if ((*it)->dwSession == stRequest.dwSession && !(*it)->bLog) {
        vecClosed.push_back(*it);
        it = m_vecQueries.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A closed connection's reader has ended; the others are closed here.
  for (auto& pQuery : vecClosed) pQuery->pLink->Drop();
  CmdPacket::CFileQueryReleseReply reply;
  reply.m_byResult = 1;
  stRequest.Reply(reply);
  for (auto& pQuery : vecClosed) pQuery->pLink->Close();
}

void CClassicRecordService::OnDownload(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CFileDownloadCreateRequest>();
  if (pRequest == nullptr) return;
  CmdPacket::CFileDownloadCreateReply reply;
  const std::string strName(pRequest->m_acFileName,
                            strnlen(pRequest->m_acFileName, sizeof pRequest->m_acFileName));
  auto pFile = FindFile(strName);
  std::shared_ptr<CClassicMediaLink> pMedia =
      CClassicMediaLink::Take(m_rDevice.MediaServer(), pRequest->m_dwLinkID,
                              !pFile || m_eDownloadFault.load() == eDownloadFault::eRefuse);
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  auto pDownload = std::make_shared<tagDownload>();
  pDownload->pFile = pFile;
  pDownload->pLink = pMedia;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pDownload->byID = m_byNextDownloadID++;
    m_vecDownloads.push_back(pDownload);
  }
  reply.m_byResult = 1;
  reply.m_dwValue = static_cast<uint32_t>(pFile->Info().qwSizeBytes);
  reply.m_byDownloadID = pDownload->byID;
  stRequest.Reply(reply);
  tagDownload* pRaw = pDownload.get();
  pRaw->pLink->StartReader([this, pRaw](const uint8_t* pbyData, uint32_t dwLength) {
    OnBlockRequests(*pRaw, pbyData, dwLength);
  });
}

void CClassicRecordService::OnBlockRequests(tagDownload& stDownload, const uint8_t* pbyData,
                                            uint32_t dwLength) {
  stDownload.vecPending.insert(stDownload.vecPending.end(), pbyData, pbyData + dwLength);
  while (stDownload.vecPending.size() >= kBlockRequestSize) {
    stDownload.vecPending.erase(stDownload.vecPending.begin(),
                                stDownload.vecPending.begin() + kBlockRequestSize);
    if (stDownload.bEnded) continue;
    std::vector<uint8_t> vecBlock(kDownloadBlock);
    const uint64_t qwRead =
        stDownload.pFile->ReadAt(stDownload.qwSent, vecBlock.data(), vecBlock.size());
    vecBlock.resize(qwRead);
    if (qwRead == 0) stDownload.bEnded = true;
    stDownload.pLink->WriteFrame(vecBlock.data(), static_cast<uint32_t>(vecBlock.size()),
                                 kFragmentSize);
    stDownload.qwSent += qwRead;
    if (m_eDownloadFault.load() == eDownloadFault::eDropAfter &&
        stDownload.qwSent >= m_qwDropAfter.load()) {
      stDownload.pLink->Drop();
      return;
    }
  }
}

void CClassicRecordService::OnDownloadRelease(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CFileDownloadReleaseRequest>();
  if (pRequest == nullptr) return;
  m_dwDownloadReleases.fetch_add(1);
  std::shared_ptr<tagDownload> pFound;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_vecDownloads.begin(); it != m_vecDownloads.end(); ++it) {
      if ((*it)->byID == pRequest->m_byValue) {
        pFound = *it;
        m_vecDownloads.erase(it);
        break;
      }
    }
  }
  if (pFound) pFound->pLink->Drop();
  CmdPacket::CFileDownloadReleaseReply reply;
  reply.m_byResult = pFound ? 0 : 1;
  stRequest.Reply(reply);
  if (pFound) pFound->pLink->Close();
}

uint32_t CClassicRecordService::OpenDownloadCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (auto& pDownload : m_vecDownloads) dwCount += pDownload->pLink->IsOpen() ? 1 : 0;
  return dwCount;
}

}  // namespace DeviceSim
