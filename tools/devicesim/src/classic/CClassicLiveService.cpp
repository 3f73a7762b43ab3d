#include "CClassicLiveService.h"

#include "CClassicDevice.h"
#include "CClassicMediaWriter.h"
#include "CLiveMediaSource.h"
#include "CRealStreamCreateRequest.h"
#include "TClassicStreamControlPacket.h"
#include "TClassicTwoBytePacket.h"

namespace DeviceSim {

CClassicLiveService::CClassicLiveService(CClassicDevice& rDevice) : m_rDevice(rDevice) {
  m_fnSettings = [](uint32_t dwChannel) {
    return DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
  };
}

CClassicLiveService::~CClassicLiveService() { Stop(); }

void CClassicLiveService::RegisterHandlers() {
  m_rDevice.AddHandler(CmdPacket::CRealStreamCreateRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnCreate(stRequest); });
  m_rDevice.AddHandler(CmdPacket::CRealStreamDestroyRequest::kCode,
                       [this](const tagClassicRequest& stRequest) { OnDestroy(stRequest); });
}

void CClassicLiveService::SetSourceSettings(SettingsMaker fnMaker) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fnSettings = std::move(fnMaker);
}

void CClassicLiveService::OnCreate(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CRealStreamCreateRequest>();
  CmdPacket::CRealStreamCreateReply reply;
  if (pRequest == nullptr) return;
  m_dwCreates.fetch_add(1);
  reply.m_byChannel = pRequest->m_byChannel;
  reply.m_dwMediaIndex = pRequest->m_dwMediaIndex;
  reply.m_byStreamType = kStreamType;
  std::shared_ptr<CClassicMediaLink> pMedia = CClassicMediaLink::Take(
      m_rDevice.MediaServer(), pRequest->m_dwLinkID, m_eFault.load() == eFault::eRefuse);
  if (!pMedia) {
    reply.m_byResult = 0;
    stRequest.Reply(reply);
    return;
  }
  auto pStream = std::make_unique<tagStream>();
  pStream->dwChannel = pRequest->m_byChannel;
  pStream->dwMediaIndex = pRequest->m_dwMediaIndex;
  pStream->pLink = pMedia;
  // The client never writes on a live connection; the reader notices its close.
  pStream->pLink->StartReader(nullptr);
  DeviceSimMedia::MediaSourceSettings stSettings;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    stSettings = m_fnSettings(pStream->dwChannel);
  }
  reply.m_byResult = 1;
  tagStream& rStream = *pStream;
  {
    // Listed before the answer: a client that has its answer finds the stream at once.
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecStreams.push_back(std::move(pStream));
  }
  // Answered before the first frame leaves, as a device does.
  stRequest.Reply(reply);
  std::lock_guard<std::mutex> guard(m_lock);
  // A stop that came meanwhile has taken the stream and closes it.
  if (m_bStopped) return;
  rStream.threadSender =
      std::thread([this, &rStream, stSettings] { SendLoop(rStream, stSettings); });
}

void CClassicLiveService::SendLoop(tagStream& stStream,
                                   DeviceSimMedia::MediaSourceSettings stSettings) {
  SendFrames(stStream, stSettings);
  m_dwFinishedSenders.fetch_add(1);
}

void CClassicLiveService::SendFrames(tagStream& stStream,
                                     DeviceSimMedia::MediaSourceSettings stSettings) {
  if (m_eFault.load() == eFault::eSilent) {
    while (!stStream.bStop.load() && stStream.pLink->IsOpen())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return;
  }
  const uint64_t qwNowMs =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
  DeviceSimMedia::CLiveMediaSource source(stSettings, qwNowMs);
  if (!source.Open()) return;
  DeviceSimMedia::CFramePacer pacer(m_ePacing.load());
  const uint32_t dwLimit = m_dwFrameLimit.load();
  uint32_t dwVideoFrames = 0;
  uint32_t dwSent = 0;
  DeviceSimMedia::MediaFrame frame;
  while (!stStream.bStop.load() && source.Next(frame)) {
    if (!pacer.WaitUntilDue(frame.qwTimeMs, &stStream.bStop)) break;
    if (frame.IsVideo() && dwLimit != 0 && ++dwVideoFrames > dwLimit) break;
    const std::vector<uint8_t> vecBytes = frame.Bytes();
    const bool bGarbage = m_eFault.load() == eFault::eGarbage && dwSent == 1;
    int iResult = 0;
    if (bGarbage) {
      // A frame whose second fragment carries a wrong counter: the client must drop it whole.
      std::vector<uint8_t> vecFirst = CClassicMediaWriter::Packet(0, false, vecBytes.data(), 1);
      std::vector<uint8_t> vecWrong = CClassicMediaWriter::Packet(
          2, true, vecBytes.data() + 1, static_cast<uint32_t>(vecBytes.size() - 1));
      vecFirst.insert(vecFirst.end(), vecWrong.begin(), vecWrong.end());
      iResult = stStream.pLink->WriteRaw(vecFirst.data(), static_cast<uint32_t>(vecFirst.size()));
    } else {
      iResult = stStream.pLink->WriteFrame(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()),
                                           m_dwFragmentSize.load());
      if (iResult == 0 && m_bKeepFrames.load()) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_mapSent[stStream.dwChannel].push_back(vecBytes);
      }
    }
    if (iResult != 0) break;
    ++dwSent;
  }
}

void CClassicLiveService::StopStream(tagStream& stStream) {
  stStream.bStop.store(true);
  stStream.pLink->Drop();
  if (stStream.threadSender.joinable()) stStream.threadSender.join();
  stStream.pLink->Close();
}

void CClassicLiveService::OnDestroy(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CRealStreamDestroyRequest>();
  if (pRequest == nullptr) return;
  m_dwDestroys.fetch_add(1);
  std::unique_ptr<tagStream> pFound;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_vecStreams.begin(); it != m_vecStreams.end(); ++it) {
      if ((*it)->dwMediaIndex == pRequest->m_dwMediaIndex &&
          (*it)->dwChannel == pRequest->m_byChannel) {
        pFound = std::move(*it);
        m_vecStreams.erase(it);
        break;
      }
    }
  }
  if (pFound) StopStream(*pFound);
  CmdPacket::CRealStreamDestroyReply reply;
  reply.m_byResult = pFound ? 1 : 0;
  stRequest.Reply(reply);
}

std::vector<std::vector<uint8_t>> CClassicLiveService::SentFrames(uint32_t dwChannel) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSent.find(dwChannel);
  return it != m_mapSent.end() ? it->second : std::vector<std::vector<uint8_t>>{};
}

uint32_t CClassicLiveService::OpenStreamCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (const auto& pStream : m_vecStreams) dwCount += pStream->pLink->IsOpen() ? 1 : 0;
  return dwCount;
}

uint32_t CClassicLiveService::DropMediaConnections() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwDropped = 0;
  for (const auto& pStream : m_vecStreams) {
    if (!pStream->pLink->IsOpen()) continue;
    pStream->pLink->Drop();
    ++dwDropped;
  }
  return dwDropped;
}

void CClassicLiveService::Start() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bStopped = false;
}

void CClassicLiveService::Stop() {
  std::vector<std::unique_ptr<tagStream>> vecStreams;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopped = true;
    vecStreams.swap(m_vecStreams);
  }
  for (auto& pStream : vecStreams) StopStream(*pStream);
}

}  // namespace DeviceSim
