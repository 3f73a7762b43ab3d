#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <thread>

#include "CP2PSimConnection.h"
#include "CP2PSimLanSearch.h"
#include "P2PSim.h"
#include "P2PSimServiceList.h"
#include "VexoDeviceDirectory.h"
#include "VexoFieldCodec.h"

namespace P2PSim {

DeviceSimMedia::MediaSourceSettings tagP2PSimSettings::SmallVideo() {
  DeviceSimMedia::MediaSourceSettings settings = DeviceSimMedia::MediaSourceSettings::MainStream(0);
  settings.wWidth = 176;
  settings.wHeight = 144;
  settings.dwBitRateBps = 200000;
  settings.dwLoopFrames = 50;
  settings.eAudio = DeviceSimMedia::eAudioCodec::G711ALaw;
  return settings;
}

void CP2PSimFaults::SetReplyDelay(uint16_t wType, int iDelayMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (iDelayMs == 0) {
    m_replyDelays.erase(wType);
  } else {
    m_replyDelays[wType] = iDelayMs;
  }
}

int CP2PSimFaults::ReplyDelay(uint16_t wType) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_replyDelays.find(wType);
  return it == m_replyDelays.end() ? 0 : it->second;
}

void CP2PSimFaults::Reset() {
  iLoginResult = 1;
  bSilentLogin = false;
  bSilentPreview = false;
  dwClosePreviewAfterFrames = 0;
  bCloseAfterDownload = true;
  dwDownloadClaimedBytes = 0;
  dwStrayLastFragments = 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replyDelays.clear();
}

CP2PSimState::CP2PSimState(const tagP2PSimSettings& settings) {
  for (uint8_t byChannel = 1; byChannel <= std::max<uint8_t>(settings.byChannels, 1); ++byChannel) {
    for (int i = 0; i < 2; ++i) {
      m_vecRecordings.push_back(MakeRecording(
          "/record/ch" + std::to_string(byChannel) + "_" + std::to_string(i) + ".h264", byChannel,
          100000 + 7000 * i));
    }
  }
}

tagRecording CP2PSimState::MakeRecording(const std::string& strName, uint8_t byChannel,
                                         uint32_t size) {
  return MakeRecording(strName, byChannel, size, 1, VexoRecordTime{0, 2026, 12, 1, 10, 0, 0},
                       VexoRecordTime{0, 2026, 12, 1, 10, 10, 0});
}

tagRecording CP2PSimState::MakeRecording(const std::string& strName, uint8_t byChannel,
                                         uint32_t size, uint8_t byRecordType,
                                         const VexoRecordTime& stStart,
                                         const VexoRecordTime& stEnd) {
  tagRecording recording;
  std::strncpy(recording.stInfo.fileName, strName.c_str(), sizeof recording.stInfo.fileName - 1);
  recording.stInfo.length = static_cast<int32_t>(size);
  recording.stInfo.frames = static_cast<int32_t>(size / 4000);
  recording.stInfo.channel = byChannel;
  recording.stInfo.recordType = byRecordType;
  recording.stInfo.startTime = stStart;
  recording.stInfo.endTime = stEnd;
  uint32_t dwValue = 2166136261u;
  for (char c : strName) dwValue = (dwValue ^ static_cast<uint8_t>(c)) * 16777619u;
  recording.vecBytes.resize(size);
  for (uint32_t i = 0; i < size; ++i) {
    dwValue = dwValue * 1103515245u + 12345u;
    recording.vecBytes[i] = static_cast<uint8_t>(dwValue >> 16);
  }
  return recording;
}

std::vector<tagRecording> CP2PSimState::Recordings() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_vecRecordings;
}
void CP2PSimState::SetRecordings(std::vector<tagRecording> vecRecordings) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_vecRecordings = std::move(vecRecordings);
}
std::vector<uint8_t> CP2PSimState::Config(int iType) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_configs.find(iType);
  return it == m_configs.end() ? std::vector<uint8_t>() : it->second;
}
void CP2PSimState::SetConfig(int iType, std::vector<uint8_t> vecBytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_configs[iType] = std::move(vecBytes);
}
std::vector<uint8_t> CP2PSimState::ChannelConfig(uint8_t byChannel) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_channelConfigs.find(byChannel);
  return it == m_channelConfigs.end() ? std::vector<uint8_t>() : it->second;
}
void CP2PSimState::SetChannelConfig(uint8_t byChannel, std::vector<uint8_t> vecBytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_channelConfigs[byChannel] = std::move(vecBytes);
}

std::vector<_TLV_V_PTZPresetInfo> CP2PSimState::Presets() const {
  std::vector<_TLV_V_PTZPresetInfo> vecPresets;
  for (uint8_t i = 1; i <= 3; ++i) {
    _TLV_V_PTZPresetInfo preset{};
    std::snprintf(preset.name, sizeof preset.name, "preset %u", i);
    preset.presetId = i;
    vecPresets.push_back(preset);
  }
  return vecPresets;
}

std::vector<std::pair<_TLV_V_PTZTourInfo, std::vector<_TLV_V_PTZTourPointInfo>>>
CP2PSimState::Tours() const {
  _TLV_V_PTZTourInfo tour{};
  std::snprintf(tour.name, sizeof tour.name, "tour 1");
  tour.tourId = 1;
  tour.numTourPoints = 2;
  std::vector<_TLV_V_PTZTourPointInfo> vecPoints;
  for (uint8_t i = 1; i <= 2; ++i) {
    _TLV_V_PTZTourPointInfo point{};
    point.tourId = 1;
    point.presetId = i;
    point.stayTime = static_cast<uint8_t>(5 * i);
    vecPoints.push_back(point);
  }
  return {{tour, vecPoints}};
}

void CP2PSimState::Record(tagReceivedRecord record) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Media records pile up during talk-back; their bytes are kept by the talk service.
  if (record.wType == 98) record.vecValue.clear();
  m_vecReceived.push_back(std::move(record));
}
bool CP2PSimState::IsTalking() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bTalking;
}
std::vector<uint8_t> CP2PSimState::TalkActions() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_vecTalkActions;
}
void CP2PSimState::AddTalkAction(uint8_t byAction) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_vecTalkActions.push_back(byAction);
  if (byAction == 1) m_bTalking = true;
  if (byAction == 2) m_bTalking = false;
}
std::vector<tagReceivedRecord> CP2PSimState::Received(uint16_t wType) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<tagReceivedRecord> vecResult;
  for (const auto& record : m_vecReceived) {
    if (record.wType == wType) vecResult.push_back(record);
  }
  return vecResult;
}
std::size_t CP2PSimState::ReceivedCount(uint16_t wType) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<std::size_t>(std::count_if(
      m_vecReceived.begin(), m_vecReceived.end(),
      [&](const tagReceivedRecord& record) { return record.wType == wType; }));
}
void CP2PSimState::ClearReceived() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_vecReceived.clear();
}
std::vector<uint8_t> CP2PSimState::TalkCapture() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<uint8_t> vecBytes;
  for (const auto& vecRecord : m_vecTalk) vecBytes.insert(vecBytes.end(), vecRecord.begin(), vecRecord.end());
  return vecBytes;
}
std::vector<std::vector<uint8_t>> CP2PSimState::TalkRecords() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_vecTalk;
}
void CP2PSimState::AddTalkRecord(std::vector<uint8_t> vecBytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_vecTalk.push_back(std::move(vecBytes));
}
void CP2PSimState::AddSentFrame(std::vector<uint8_t> vecFrame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_vecSentFrames.push_back(std::move(vecFrame));
}
std::vector<std::vector<uint8_t>> CP2PSimState::SentFrames() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_vecSentFrames;
}

struct CP2PSimDevice::CImpl {
  CP2PSimDevice& device;
  CP2PSimHandlerTable table;
  std::vector<std::unique_ptr<IP2PSimService>> vecServices;
  int listenFd = -1;
  std::atomic<bool> bStop{false};
  std::thread acceptThread;
  CP2PSimLanSearch lanSearch;
  mutable std::mutex mutex;  // guards the connections
  std::list<std::unique_ptr<CP2PSimConnection>> connections;

  explicit CImpl(CP2PSimDevice& owner) : device(owner) {
    vecServices = MakeServices();
    for (auto& pService : vecServices) pService->Register(table);
  }

  void AcceptLoop() {
    while (!bStop.load()) {
      pollfd entry{listenFd, POLLIN, 0};
      if (::poll(&entry, 1, 100) > 0) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          auto pConnection = std::make_unique<CP2PSimConnection>(device, fd, table);
          CP2PSimConnection* pRaw = pConnection.get();
          {
            std::lock_guard<std::mutex> lock(mutex);
            connections.push_back(std::move(pConnection));
          }
          pRaw->Start();
        }
      }
      Reap();
    }
  }

  // Frees connections whose peer went.
  void Reap() {
    std::list<std::unique_ptr<CP2PSimConnection>> closed;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto it = connections.begin(); it != connections.end();) {
        if ((*it)->IsClosed()) {
          closed.push_back(std::move(*it));
          it = connections.erase(it);
        } else {
          ++it;
        }
      }
    }
    closed.clear();
  }
};

CP2PSimDevice::CP2PSimDevice(tagP2PSimSettings settings)
    : m_settings(std::move(settings)), m_pState(std::make_unique<CP2PSimState>(m_settings)) {}

CP2PSimDevice::~CP2PSimDevice() { Stop(); }

bool CP2PSimDevice::Start(uint16_t wPort) {
  if (m_pImpl) return true;
  auto pImpl = std::make_unique<CImpl>(*this);
  pImpl->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (pImpl->listenFd < 0) return false;
  const int one = 1;
  ::setsockopt(pImpl->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(wPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(pImpl->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(pImpl->listenFd, 64) != 0 ||
      ::getsockname(pImpl->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(pImpl->listenFd);
    return false;
  }
  m_wPort = ntohs(address.sin_port);
  if (m_settings.iLanSearchPort >= 0 &&
      !pImpl->lanSearch.Start(static_cast<uint16_t>(m_settings.iLanSearchPort),
                              m_settings.strDeviceId.empty() ? m_settings.strDeviceName
                                                             : m_settings.strDeviceId)) {
    ::close(pImpl->listenFd);
    return false;
  }
  pImpl->acceptThread = std::thread(&CImpl::AcceptLoop, pImpl.get());
  m_pImpl = std::move(pImpl);
  if (!m_settings.strDeviceId.empty()) {
    VexoDeviceDirectory::Add(m_settings.strDeviceId, "127.0.0.1", m_wPort);
  }
  return true;
}

void CP2PSimDevice::Stop() {
  if (!m_pImpl) return;
  if (!m_settings.strDeviceId.empty()) VexoDeviceDirectory::Remove(m_settings.strDeviceId);
  m_pImpl->lanSearch.Stop();
  m_pImpl->bStop.store(true);
  m_pImpl->acceptThread.join();
  ::close(m_pImpl->listenFd);
  std::list<std::unique_ptr<CP2PSimConnection>> connections;
  {
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    connections.swap(m_pImpl->connections);
  }
  for (auto& pConnection : connections) pConnection->Close();
  connections.clear();
  m_pImpl.reset();
}

uint16_t CP2PSimDevice::LanSearchPort() const {
  return m_pImpl ? m_pImpl->lanSearch.Port() : 0;
}

uint32_t CP2PSimDevice::LanSearchesAnswered() const {
  return m_pImpl ? m_pImpl->lanSearch.Answered() : 0;
}

void CP2PSimDevice::CloseConnections(int iLoginKind) {
  if (!m_pImpl) return;
  std::lock_guard<std::mutex> lock(m_pImpl->mutex);
  for (auto& pConnection : m_pImpl->connections) {
    if (iLoginKind < 0 || pConnection->LoginKind() == iLoginKind) pConnection->Close();
  }
}

void CP2PSimDevice::SendRaw(int iLoginKind, const std::vector<uint8_t>& vecBytes) {
  if (!m_pImpl) return;
  std::lock_guard<std::mutex> lock(m_pImpl->mutex);
  for (auto& pConnection : m_pImpl->connections) {
    if (pConnection->LoginKind() >= 0 && (iLoginKind < 0 || pConnection->LoginKind() == iLoginKind)) {
      pConnection->SendRaw(vecBytes);
    }
  }
}

int CP2PSimDevice::ConnectionCount(int iLoginKind) const {
  if (!m_pImpl) return 0;
  std::lock_guard<std::mutex> lock(m_pImpl->mutex);
  return static_cast<int>(std::count_if(
      m_pImpl->connections.begin(), m_pImpl->connections.end(), [&](const auto& pConnection) {
        return !pConnection->IsClosed() && pConnection->LoginKind() >= 0 &&
               (iLoginKind < 0 || pConnection->LoginKind() == iLoginKind);
      }));
}

}  // namespace P2PSim
