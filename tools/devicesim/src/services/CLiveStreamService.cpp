#include "CLiveStreamService.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "CDeviceMediaServer.h"
#include "CDevicePacketTable.h"
#include "CLiveMediaSource.h"
#include "CLiveMessageEncoder.h"
#include "CMediaPacketHeader.h"
#include "CMediaPacketRealStreamDepict.h"
#include "CPacketRealStreamCreateReply.h"
#include "CPacketRealStreamCreateRequest.h"
#include "CPacketRealStreamDestroyReply.h"
#include "CPacketRealStreamDestroyRequest.h"
#include "CPacketRealStreamSetLinkIDReply.h"
#include "CPacketRealStreamSetLinkIDRequest.h"
#include "CPacketRealStreamStartReply.h"
#include "CPacketRealStreamStartRequest.h"
#include "CPacketRealStreamStopReply.h"
#include "CPacketRealStreamStopRequest.h"
#include "CVirtualDevice.h"
#include "MediaFrame.h"

namespace DeviceSim {

struct CLiveStreamService::CStream {
  uint32_t dwID = 0;
  uint32_t dwSession = 0;
  uint32_t dwChannel = 0;
  uint32_t dwMediaType = 0;
  DeviceSimMedia::MediaSourceSettings stSettings;
  // Guarded by the service's lock.
  int hSocket = -1;
  bool bDelivering = false;
  uint32_t dwStartGeneration = 0;
  bool bFinishing = false;
  // The sender waits for leave to send (stopped, silent or at the frame limit).
  bool bParked = false;
  std::atomic<bool> bStopFlag{false};
  // Keeps whole messages apart on the connection (the sender thread and SendRaw).
  std::mutex lockSend;
  std::thread thread;
};

namespace {

bool SendAll(int hSocket, const uint8_t* pby, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = send(hSocket, pby + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

CLiveStreamService::CLiveStreamService() {
  m_fnSettings = [](uint32_t dwChannel, bool bMain) {
    return bMain ? DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel)
                 : DeviceSimMedia::MediaSourceSettings::SubStream(dwChannel);
  };
}

CLiveStreamService::~CLiveStreamService() { Stop(); }

void CLiveStreamService::RegisterPackets(CDevicePacketTable& table) {
  table.Add<NWRealStream::CPacketRealStreamCreateRequest>(
      [this](CDeviceRequest& request, NWRealStream::CPacketRealStreamCreateRequest& create) {
        NWRealStream::CPacketRealStreamCreateReply reply;
        reply.m_dwMediaSession = 0;
        if (create.m_dwChannel >= request.State().Settings().dwChannels) {
          reply.m_dwResult = kResultBadChannel;
        } else if (create.m_dwType < 1 || create.m_dwType > 5 || create.m_dwMode != 1 ||
                   create.m_dwType == m_dwRefusedType.load()) {
          reply.m_dwResult = kResultBadType;
        } else {
          auto pStream = std::make_shared<CStream>();
          pStream->dwID = request.Device().MediaServer().NewSessionID();
          pStream->dwSession = request.SessionIndex();
          pStream->dwChannel = create.m_dwChannel;
          pStream->dwMediaType = create.m_dwType;
          {
            std::lock_guard<std::mutex> guard(m_lock);
            pStream->stSettings = m_fnSettings(create.m_dwChannel, create.m_dwType == 1);
            m_mapStreams[pStream->dwID] = pStream;
          }
          std::weak_ptr<CStream> pWeak = pStream;
          request.Device().MediaServer().Register(pStream->dwID, [this, pWeak](int hSocket) {
            StreamPtr pLive = pWeak.lock();
            if (pLive == nullptr) {
              close(hSocket);
              return;
            }
            Attach(pLive, hSocket);
          });
          reply.m_dwResult = 0;
          reply.m_dwMediaSession = pStream->dwID;
          m_dwCreates.fetch_add(1);
        }
        request.Reply(reply);
      });
  table.Add<NWRealStream::CPacketRealStreamStartRequest>(
      [this](CDeviceRequest& request, NWRealStream::CPacketRealStreamStartRequest& start) {
        NWRealStream::CPacketRealStreamStartReply reply;
        reply.m_dwResult = kResultNoStream;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapStreams.find(start.m_dwMediaSession);
          if (it != m_mapStreams.end() && it->second->dwSession == request.SessionIndex()) {
            it->second->bDelivering = true;
            ++it->second->dwStartGeneration;
            reply.m_dwResult = 0;
            m_dwStarts.fetch_add(1);
          }
        }
        m_cvChange.notify_all();
        request.Reply(reply);
      });
  table.Add<NWRealStream::CPacketRealStreamStopRequest>(
      [this](CDeviceRequest& request, NWRealStream::CPacketRealStreamStopRequest& stop) {
        NWRealStream::CPacketRealStreamStopReply reply;
        reply.m_dwResult = kResultNoStream;
        {
          std::lock_guard<std::mutex> guard(m_lock);
          auto it = m_mapStreams.find(stop.m_dwMediaSession);
          if (it != m_mapStreams.end() && it->second->dwSession == request.SessionIndex()) {
            it->second->bDelivering = false;
            reply.m_dwResult = 0;
          }
        }
        m_cvChange.notify_all();
        request.Reply(reply);
      });
  table.Add<NWRealStream::CPacketRealStreamDestroyRequest>(
      [this](CDeviceRequest& request, NWRealStream::CPacketRealStreamDestroyRequest& destroy) {
        NWRealStream::CPacketRealStreamDestroyReply reply;
        reply.m_dwResult = kResultNoStream;
        StreamPtr pStream = Take(destroy.m_dwMediaSession);
        if (pStream != nullptr) {
          request.Device().MediaServer().Unregister(pStream->dwID);
          Finish(pStream);
          reply.m_dwResult = 0;
        }
        request.Reply(reply);
      });
  table.Add<NWRealStream::CPacketRealStreamSetLinkIDRequest>(
      [this](CDeviceRequest& request, NWRealStream::CPacketRealStreamSetLinkIDRequest& link) {
        NWRealStream::CPacketRealStreamSetLinkIDReply reply;
        reply.m_dwResult = Find(link.m_dwMediaSession) != nullptr ? 0 : kResultNoStream;
        request.Reply(reply);
      });
}

int CLiveStreamService::Start(CVirtualDevice& cDevice) {
  m_pDevice = &cDevice;
  return 0;
}

void CLiveStreamService::Stop() {
  for (const StreamPtr& pStream : TakeAll([](const CStream&) { return true; })) {
    if (m_pDevice != nullptr) m_pDevice->MediaServer().Unregister(pStream->dwID);
    Finish(pStream);
  }
}

void CLiveStreamService::SessionClosed(uint32_t dwSession) {
  // A command connection's streams end with it.
  for (const StreamPtr& pStream :
       TakeAll([dwSession](const CStream& st) { return st.dwSession == dwSession; })) {
    if (m_pDevice != nullptr) m_pDevice->MediaServer().Unregister(pStream->dwID);
    Finish(pStream);
  }
}

void CLiveStreamService::SetSourceSettings(SettingsMaker fnMaker) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fnSettings = std::move(fnMaker);
}

void CLiveStreamService::SetPacing(DeviceSimMedia::ePacing ePacing) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_ePacing = ePacing;
}

void CLiveStreamService::SetFrameLimit(uint32_t dwVideoFrames) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dwFrameLimit = dwVideoFrames;
  }
  m_cvChange.notify_all();
}

void CLiveStreamService::SetSilent(bool bSilent) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bSilent = bSilent;
  }
  m_cvChange.notify_all();
}

void CLiveStreamService::KeepSentFrames(bool bKeep) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bKeepSent = bKeep;
}

std::vector<CLiveStreamService::tagSentFrame> CLiveStreamService::SentFrames(uint32_t dwChannel,
                                                                           uint32_t dwMediaType) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSent.find({dwChannel, dwMediaType});
  return it != m_mapSent.end() ? it->second : std::vector<tagSentFrame>{};
}

uint32_t CLiveStreamService::KillMediaConnections() {
  std::vector<StreamPtr> vecKilled =
      TakeAll([](const CStream& st) { return st.hSocket >= 0; });
  for (const StreamPtr& pStream : vecKilled) Finish(pStream);
  return static_cast<uint32_t>(vecKilled.size());
}

uint32_t CLiveStreamService::SendRaw(uint32_t dwChannel, uint32_t dwMediaType,
                                     const std::vector<uint8_t>& vecBytes) {
  std::vector<StreamPtr> vecTargets;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : m_mapStreams) {
      const StreamPtr& pStream = entry.second;
      if (pStream->dwChannel == dwChannel && pStream->dwMediaType == dwMediaType &&
          pStream->hSocket >= 0)
        vecTargets.push_back(pStream);
    }
  }
  uint32_t dwSent = 0;
  for (const StreamPtr& pStream : vecTargets) {
    std::lock_guard<std::mutex> guard(pStream->lockSend);
    if (pStream->hSocket >= 0 && SendAll(pStream->hSocket, vecBytes.data(), vecBytes.size()))
      ++dwSent;
  }
  return dwSent;
}

uint32_t CLiveStreamService::StreamCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<uint32_t>(m_mapStreams.size());
}

uint32_t CLiveStreamService::ParkedCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (const auto& entry : m_mapStreams) dwCount += entry.second->bParked ? 1 : 0;
  return dwCount;
}

std::map<uint32_t, std::pair<int32_t, int32_t>> CLiveStreamService::DeliveringBitRates() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::map<uint32_t, std::pair<int32_t, int32_t>> mapRates;
  for (const auto& entry : m_mapStreams) {
    const CStream& stream = *entry.second;
    if (!stream.bDelivering || m_bSilent) continue;
    const auto nKbits = static_cast<int32_t>(stream.stSettings.dwBitRateBps / 1000);
    std::pair<int32_t, int32_t>& stRates = mapRates[stream.dwChannel];
    (stream.dwMediaType == 1 ? stRates.first : stRates.second) += nKbits;
  }
  return mapRates;
}

uint32_t CLiveStreamService::ConnectedCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  for (const auto& entry : m_mapStreams) dwCount += entry.second->hSocket >= 0 ? 1 : 0;
  return dwCount;
}

CLiveStreamService::StreamPtr CLiveStreamService::Find(uint32_t dwMediaSession) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapStreams.find(dwMediaSession);
  return it != m_mapStreams.end() ? it->second : nullptr;
}

CLiveStreamService::StreamPtr CLiveStreamService::Take(uint32_t dwMediaSession) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapStreams.find(dwMediaSession);
  if (it == m_mapStreams.end()) return nullptr;
  StreamPtr pStream = it->second;
  m_mapStreams.erase(it);
  return pStream;
}

std::vector<CLiveStreamService::StreamPtr> CLiveStreamService::TakeAll(
    const std::function<bool(const CStream&)>& fnWhich) {
  std::vector<StreamPtr> vecTaken;
  std::lock_guard<std::mutex> guard(m_lock);
  for (auto it = m_mapStreams.begin(); it != m_mapStreams.end();) {
    if (fnWhich(*it->second)) {
      vecTaken.push_back(it->second);
      it = m_mapStreams.erase(it);
    } else {
      ++it;
    }
  }
  return vecTaken;
}

void CLiveStreamService::Attach(const StreamPtr& pStream, int hSocket) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (pStream->bFinishing || pStream->hSocket >= 0) {
    close(hSocket);
    return;
  }
  pStream->hSocket = hSocket;
  pStream->thread = std::thread([this, pStream] { Run(pStream); });
}

void CLiveStreamService::Finish(const StreamPtr& pStream) {
  std::thread thread;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pStream->bFinishing = true;
    pStream->bStopFlag.store(true);
    // A send blocked on a full socket ends with the shutdown.
    if (pStream->hSocket >= 0) shutdown(pStream->hSocket, SHUT_RDWR);
    thread = std::move(pStream->thread);
  }
  m_cvChange.notify_all();
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> guard(m_lock);
  std::lock_guard<std::mutex> send(pStream->lockSend);
  if (pStream->hSocket >= 0) close(pStream->hSocket);
  pStream->hSocket = -1;
}

void CLiveStreamService::Run(StreamPtr pStream) {
  // Named, so that measurements can tell the device's senders from the client's threads.
  pthread_setname_np(pthread_self(), "simlive");
  const uint64_t qwNowMs = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
  DeviceSimMedia::CLiveMediaSource source(pStream->stSettings, qwNowMs);
  if (!source.Open()) return;
  DeviceSimMedia::ePacing ePacing;
  int hSocket;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ePacing = m_ePacing;
    hSocket = pStream->hSocket;
  }
  DeviceSimMedia::CFramePacer pacer(ePacing);
  uint32_t dwGeneration = 0;
  CLiveMessageEncoder encoder(pStream->dwChannel, pStream->dwMediaType);
  std::vector<uint8_t> vecMessage;
  vecMessage.reserve(CLiveMessageEncoder::kMaxMessage);
  DeviceSimMedia::MediaFrame frame;
  while (true) {
    bool bKeep = false;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_cvChange.wait(lock, [&] {
        if (pStream->bFinishing) return true;
        if (pStream->dwStartGeneration != dwGeneration) {
          // A new start: the count begins again and the picture with a key frame.
          dwGeneration = pStream->dwStartGeneration;
          encoder.ResetVideoCount();
          source.RequestKeyFrame();
          pacer.Reset();
        }
        const bool bSend = pStream->bDelivering && !m_bSilent &&
                           (m_dwFrameLimit == 0 || encoder.VideoCount() < m_dwFrameLimit);
        pStream->bParked = !bSend;
        return bSend;
      });
      if (pStream->bFinishing) break;
      bKeep = m_bKeepSent;
    }
    // The frames of one moment: the next frame and every frame due at the same time.
    if (!source.Next(frame)) break;
    if (!pacer.WaitUntilDue(frame.qwTimeMs, &pStream->bStopFlag)) break;
    encoder.TakeMoment(source, frame);
    if (!encoder.Encode(vecMessage)) continue;
    // The frames are kept before they are sent, and taken back when the send fails: a client
    // can have a frame before the send that carried it returns, and a test that compares what
    // arrived with what was sent must find every frame that arrived.
    std::size_t nKept = 0;
    if (bKeep) {
      std::lock_guard<std::mutex> guard(m_lock);
      auto& vecSent = m_mapSent[{pStream->dwChannel, pStream->dwMediaType}];
      uint32_t dwItemSerial = encoder.FirstSerial();
      for (CLiveMessageEncoder::tagItem& stItem : encoder.Items()) {
        vecSent.push_back({dwItemSerial++, stItem.dwFrameType, std::move(stItem.vecBytes)});
        ++nKept;
      }
    }
    bool bSent;
    {
      std::lock_guard<std::mutex> guard(pStream->lockSend);
      bSent = SendAll(hSocket, vecMessage.data(), vecMessage.size());
    }
    if (!bSent) {
      std::lock_guard<std::mutex> guard(m_lock);
      auto& vecSent = m_mapSent[{pStream->dwChannel, pStream->dwMediaType}];
      vecSent.resize(vecSent.size() - std::min(nKept, vecSent.size()));
      break;
    }
  }
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CLiveStreamService)
