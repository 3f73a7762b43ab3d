#include "CClassicPlaybackService.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "CClassicDevice.h"
#include "CClassicRecordService.h"
#include "CHistoryStreamCreatReply.h"
#include "ClassicTime.h"
#include "TClassicByteRequest.h"
#include "TClassicRawRequest.h"
#include "TClassicResultPacket.h"

namespace DeviceSim {

namespace {

constexpr uint32_t kCodeCreate = 0x50000000;
constexpr uint32_t kHead = 16;
constexpr uint32_t kCommandPlay = 1;
constexpr uint32_t kCommandPosition = 17;
constexpr uint32_t kCommandSetPosition = 21;
constexpr uint32_t kSetPositionExtra = 24;
constexpr uint32_t kAnswerData = 0x1001;
constexpr uint32_t kAnswerEndOfFile = 0x4001;
constexpr uint32_t kAnswerPosition = 0x1011;
constexpr uint32_t kAnswerSetPosition = 0x1015;

uint32_t Word(const uint8_t* pby) {
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

void PutWord(std::vector<uint8_t>& vecOut, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) vecOut.push_back(static_cast<uint8_t>(dwValue >> (8 * i)));
}

uint64_t TimeMs(const uint32_t (&adwFields)[6]) {
  return static_cast<uint64_t>(ApplicationLayer::ClassicTime::CalendarSeconds(
             adwFields[0], adwFields[1], adwFields[2], adwFields[3], adwFields[4], adwFields[5])) *
         1000;
}

}  // namespace

CClassicPlaybackService::CClassicPlaybackService(CClassicDevice& rDevice,
                                                 CClassicRecordService& rRecords)
    : m_rDevice(rDevice), m_rRecords(rRecords) {}

CClassicPlaybackService::~CClassicPlaybackService() { Stop(); }

void CClassicPlaybackService::RegisterHandlers() {
  m_rDevice.AddHandler(kCodeCreate,
                       [this](const tagClassicRequest& stRequest) { OnCreate(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CHistoryStreamReleaseRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnRelease(stRequest); });
}

void CClassicPlaybackService::Stop() {
  std::vector<std::shared_ptr<tagPlayback>> vecPlaybacks;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    vecPlaybacks.swap(m_vecPlaybacks);
  }
  for (auto& pPlayback : vecPlaybacks) pPlayback->pLink->Close();
}

bool CClassicPlaybackService::ParseCreate(const std::vector<uint8_t>& vecBody,
                                          tagCreate& stCreate) {
  if (vecBody.size() < 2) return false;
  stCreate = tagCreate{};
  stCreate.byVariant = vecBody[0];
  stCreate.bySecond = vecBody[1];
  const uint32_t dwTimes = stCreate.byVariant == 3 ? 2 : (stCreate.byVariant == 4 ? 0 : 1);
  if (stCreate.byVariant < 1 || stCreate.byVariant > 4) return false;
  std::size_t at = 2;
  for (uint32_t i = 0; i < dwTimes; ++i) {
    if (vecBody.size() < at + 24) return false;
    tagTime stTime;
    for (int j = 0; j < 6; ++j) stTime.adwFields[j] = Word(&vecBody[at + 4 * j]);
    stCreate.vecTimes.push_back(stTime);
    at += 24;
  }
  const std::size_t nul = std::find(vecBody.begin() + at, vecBody.end(), 0) - vecBody.begin();
  if (nul + 1 + 4 > vecBody.size()) return false;
  stCreate.strName.assign(reinterpret_cast<const char*>(&vecBody[at]), nul - at);
  stCreate.dwLinkID = Word(&vecBody[nul + 1]);
  return true;
}

void CClassicPlaybackService::OnCreate(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<TClassicRawRequest<kCodeCreate>>();
  if (pRequest == nullptr) return;
  CmdPacket::CHistoryStreamCreatReply reply;
  reply.m_wStreamID = 255;
  tagCreate stCreate;
  const bool bRead = ParseCreate(pRequest->m_vecBody, stCreate);
  if (bRead) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecRequests.push_back(stCreate);
  }
  auto pFile = bRead ? m_rRecords.FindFile(stCreate.strName) : nullptr;
  std::shared_ptr<CClassicMediaLink> pMedia =
      bRead ? CClassicMediaLink::Take(m_rDevice.MediaServer(), stCreate.dwLinkID,
                                      !pFile || m_eFault.load() == eFault::eRefuse)
            : nullptr;
  if (!pMedia) {
    stRequest.Reply(reply);
    return;
  }
  uint64_t qwFromMs = pFile->StartMs();
  uint64_t qwToMs = pFile->EndMs();
  if ((stCreate.byVariant == 1 || stCreate.byVariant == 3) && !stCreate.vecTimes.empty())
    qwFromMs = TimeMs(stCreate.vecTimes[0].adwFields);
  if (stCreate.byVariant == 3 && stCreate.vecTimes.size() == 2)
    qwToMs = TimeMs(stCreate.vecTimes[1].adwFields);
  if (stCreate.byVariant == 2) qwToMs = TimeMs(stCreate.vecTimes[0].adwFields);
  auto pPlayback = std::make_shared<tagPlayback>();
  pPlayback->pReader = std::make_unique<DeviceSimMedia::CRecordedStreamReader>(
      std::vector<std::shared_ptr<const DeviceSimMedia::IRecordSegment>>{pFile}, qwFromMs, qwToMs);
  pPlayback->qwEndMs = qwToMs;
  pPlayback->pLink = pMedia;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pPlayback->byID = m_byNextID;
    m_byNextID = static_cast<uint8_t>(m_byNextID % 63 + 1);
    m_vecPlaybacks.push_back(pPlayback);
  }
  reply.m_byResult = 1;
  reply.m_wStreamID = pPlayback->byID;
  stRequest.Reply(reply);
  tagPlayback* pRaw = pPlayback.get();
  pRaw->pLink->StartReader([this, pRaw](const uint8_t* pbyData, uint32_t dwLength) {
    OnCommands(*pRaw, pbyData, dwLength);
  });
}

void CClassicPlaybackService::SendRecord(tagPlayback& stPlayback, uint32_t dwCode,
                                         const uint8_t* pbyPayload, uint32_t dwLength) {
  std::vector<uint8_t> vecRecord;
  if (m_eFault.load() == eFault::eGarbage) vecRecord.assign({0x51, 0x11, 0x07, 0xAA, 0x00});
  PutWord(vecRecord, kMarker);
  PutWord(vecRecord, dwCode);
  PutWord(vecRecord, 0);
  PutWord(vecRecord, dwLength);
  if (dwLength > 0) vecRecord.insert(vecRecord.end(), pbyPayload, pbyPayload + dwLength);
  stPlayback.pLink->WriteRaw(vecRecord.data(), static_cast<uint32_t>(vecRecord.size()));
}

void CClassicPlaybackService::OnCommands(tagPlayback& stPlayback, const uint8_t* pbyData,
                                         uint32_t dwLength) {
  stPlayback.vecPending.insert(stPlayback.vecPending.end(), pbyData, pbyData + dwLength);
  while (stPlayback.vecPending.size() >= kHead) {
    const uint8_t* pby = stPlayback.vecPending.data();
    if (Word(pby) != kMarker) {
      stPlayback.vecPending.erase(stPlayback.vecPending.begin());
      continue;
    }
    const uint32_t dwCommand = Word(pby + 4);
    const uint32_t dwExtra = Word(pby + 12);
    if (dwExtra > 1024) {
      stPlayback.vecPending.erase(stPlayback.vecPending.begin());
      continue;
    }
    if (stPlayback.vecPending.size() < kHead + dwExtra) return;
    std::vector<uint8_t> vecCommand(stPlayback.vecPending.begin(),
                                    stPlayback.vecPending.begin() + kHead + dwExtra);
    stPlayback.vecPending.erase(stPlayback.vecPending.begin(),
                                stPlayback.vecPending.begin() + kHead + dwExtra);
    if (dwCommand == kCommandPlay) {
      m_dwPlayCommands.fetch_add(1);
      if (stPlayback.bEnded) continue;
      DeviceSimMedia::MediaFrame frame;
      if (stPlayback.pReader->Next(frame)) {
        const std::chrono::milliseconds interval(m_dwFrameIntervalMs.load());
        if (interval.count() > 0) {
          std::this_thread::sleep_until(stPlayback.tLastData + interval);
          stPlayback.tLastData = std::chrono::steady_clock::now();
        }
        const std::vector<uint8_t> vecFrame = frame.Bytes();
        if (m_bKeepFrames.load()) {
          std::lock_guard<std::mutex> guard(m_lock);
          m_vecSent.push_back(vecFrame);
        }
        SendRecord(stPlayback, kAnswerData, vecFrame.data(),
                   static_cast<uint32_t>(vecFrame.size()));
      } else {
        stPlayback.bEnded = true;
        SendRecord(stPlayback, kAnswerEndOfFile, nullptr, 0);
      }
    } else if (dwCommand == kCommandPosition) {
      SendRecord(stPlayback, kAnswerPosition, nullptr, 0);
    } else if (dwCommand == kCommandSetPosition && dwExtra >= kSetPositionExtra) {
      uint32_t adwFields[6];
      for (int i = 0; i < 6; ++i) adwFields[i] = Word(&vecCommand[kHead + 4 * i]);
      stPlayback.pReader->Seek(TimeMs(adwFields));
      stPlayback.bEnded = false;
      SendRecord(stPlayback, kAnswerSetPosition, nullptr, 0);
    }
  }
}

void CClassicPlaybackService::OnRelease(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CHistoryStreamReleaseRequest>();
  if (pRequest == nullptr) return;
  m_dwReleases.fetch_add(1);
  std::shared_ptr<tagPlayback> pFound;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_vecPlaybacks.begin(); it != m_vecPlaybacks.end(); ++it) {
      if ((*it)->byID == pRequest->m_byValue) {
        pFound = *it;
        m_vecPlaybacks.erase(it);
        break;
      }
    }
  }
  if (pFound) pFound->pLink->Drop();
  CmdPacket::CHistoryStreamReleaseReply reply;
  reply.m_byResult = pFound ? 1 : 0;
  stRequest.Reply(reply);
  if (pFound) pFound->pLink->Close();
}

std::vector<std::vector<uint8_t>> CClassicPlaybackService::SentFrames() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecSent;
}

std::vector<CClassicPlaybackService::tagCreate> CClassicPlaybackService::Requests() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecRequests;
}

uint32_t CClassicPlaybackService::OpenCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (auto& pPlayback : m_vecPlaybacks) dwCount += pPlayback->pLink->IsOpen() ? 1 : 0;
  return dwCount;
}

uint32_t CClassicPlaybackService::DropMediaConnections() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (auto& pPlayback : m_vecPlaybacks) {
    if (!pPlayback->pLink->IsOpen()) continue;
    pPlayback->pLink->Drop();
    ++dwCount;
  }
  return dwCount;
}

}  // namespace DeviceSim
