#pragma once

// The live streams of the virtual device's classic mode: the create request (0x05) takes the
// media connection its link id names and starts a sender thread that writes the channel's frames
// (DeviceSimMedia: H.264 and G.711, each frame its StreamFrameHeader and payload) as framed
// packets in fragments; the destroy request (0x06) ends it. Tests reach it through
// CClassicDevice::Live():
//
// | call | effect |
// |---|---|
// | SetSourceSettings(fn), SetPacing(p), SetFrameLimit(n), SetFragmentSize(n) | what new streams
// send | | SetFault(eRefuse / eSilent / eGarbage) | create answered 0; connected without frames;
// one frame with a wrong fragment counter after the first | | KeepSentFrames(true),
// SentFrames(channel) | the frames as they were sent | | DropMediaConnections() | every stream's
// media connection closed from the device's side |

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CClassicMediaLink.h"
#include "CFramePacer.h"
#include "MediaSourceSettings.h"
#include "tagClassicRequest.h"

namespace DeviceSim {

class CClassicDevice;

class CClassicLiveService {
 public:
  enum class eFault { eNone, eRefuse, eSilent, eGarbage };
  using SettingsMaker = std::function<DeviceSimMedia::MediaSourceSettings(uint32_t dwChannel)>;
  static constexpr uint8_t kStreamType = 2;

  explicit CClassicLiveService(CClassicDevice& rDevice);
  ~CClassicLiveService();
  CClassicLiveService(const CClassicLiveService&) = delete;
  CClassicLiveService& operator=(const CClassicLiveService&) = delete;

  void RegisterHandlers();
  void Start();
  void Stop();

  void SetSourceSettings(SettingsMaker fnMaker);
  void SetPacing(DeviceSimMedia::ePacing ePacing) { m_ePacing.store(ePacing); }
  void SetFrameLimit(uint32_t dwFrames) { m_dwFrameLimit.store(dwFrames); }
  void SetFragmentSize(uint32_t dwBytes) { m_dwFragmentSize.store(dwBytes); }
  void SetFault(eFault eWith) { m_eFault.store(eWith); }
  void KeepSentFrames(bool bKeep) { m_bKeepFrames.store(bKeep); }
  std::vector<std::vector<uint8_t>> SentFrames(uint32_t dwChannel);
  uint32_t OpenStreamCount();
  uint32_t CreateCount() const { return m_dwCreates.load(); }
  // Senders that have ended (their frame limit reached or their connection gone).
  uint32_t FinishedSenders() const { return m_dwFinishedSenders.load(); }
  uint32_t DestroyCount() const { return m_dwDestroys.load(); }
  // The number of media connections closed.
  uint32_t DropMediaConnections();

 private:
  struct tagStream {
    uint32_t dwChannel = 0;
    uint32_t dwMediaIndex = 0;
    std::shared_ptr<CClassicMediaLink> pLink;
    std::atomic<bool> bStop{false};
    std::thread threadSender;
  };

  void OnCreate(const tagClassicRequest& stRequest);
  void OnDestroy(const tagClassicRequest& stRequest);
  void SendLoop(tagStream& stStream, DeviceSimMedia::MediaSourceSettings stSettings);
  void SendFrames(tagStream& stStream, DeviceSimMedia::MediaSourceSettings stSettings);
  static void StopStream(tagStream& stStream);

  CClassicDevice& m_rDevice;
  SettingsMaker m_fnSettings;
  std::atomic<DeviceSimMedia::ePacing> m_ePacing{DeviceSimMedia::ePacing::RealTime};
  std::atomic<uint32_t> m_dwFrameLimit{0};
  std::atomic<uint32_t> m_dwFragmentSize{8192};
  std::atomic<eFault> m_eFault{eFault::eNone};
  std::atomic<bool> m_bKeepFrames{false};
  std::atomic<uint32_t> m_dwCreates{0};
  std::atomic<uint32_t> m_dwDestroys{0};
  std::atomic<uint32_t> m_dwFinishedSenders{0};
  std::mutex m_lock;
  std::vector<std::unique_ptr<tagStream>> m_vecStreams;
  bool m_bStopped = false;
  std::map<uint32_t, std::vector<std::vector<uint8_t>>> m_mapSent;
};

}  // namespace DeviceSim
