#pragma once

// The virtual device's classic mode: the device side of the classic binary protocol on the SDK's
// own classic command session, one per accepted connection, decoding with the classic command
// table and answering with the device's handlers, and a media port that gives every connection
// its link packet. CVirtualDevice runs one when its settings name the classic protocol:
//
//   DeviceSim::tagDeviceSettings stSettings;
//   stSettings.eProtocol = DeviceSim::eDeviceProtocol::eClassic;
//   DeviceSim::CVirtualDevice device(stSettings);
//   device.Start();
//   device.Classic().SendAlarm(DeviceSim::CClassicDevice::kAllSessions, 3, 5);
//
// What it answers: the protocol probe's video-input query, the media-port query, the login
// against the settings' users, the logout, heart-beat and alarm subscriptions; it sends heart
// beats to subscribed sessions every heart-beat interval and alarm notices on demand. Its services
// (live streams, recordings with their queries and downloads, playbacks, uploads, talk-back and
// transparent channels, remote commands) add their handlers per request code when it is made
// (AddHandler); tests reach them through Live(), Records(), Playbacks(), Transfers(), Remote().
//
// Faults: the device's fault script (a refused login answers 0, muted heart beats, a dropped or
// delayed answer by request code), the media-port answer (SetMediaPortAnswer), a closed session
// (CloseSession), raw bytes between messages (SendRaw), and the media server's and the media
// writer's own.
//
// Sessions are named by their slot in the device's table; kAllSessions names every logged-in one.
// The operations may be called from any thread but a connection's own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CClassicListener.h"
#include "CClassicLiveService.h"
#include "CClassicPlaybackService.h"
#include "CClassicRecordService.h"
#include "CClassicRemoteService.h"
#include "CClassicTransferService.h"
#include "CClassicMediaServer.h"
#include "CCommandSessionClassic.h"
#include "CDeviceFaultScript.h"
#include "CPacketProxyClassic.h"
#include "IBinaryCommandSessionAction.h"
#include "IBinaryPacketProcess.h"
#include "TClassicRawRequest.h"
#include "TFactory.h"
#include "tagClassicRequest.h"
#include "tagDeviceSettings.h"

namespace DeviceSim {

class CClassicDevice : public NWCommunicationEngine::IBinaryCommandSessionAction {
 public:
  using Handler = std::function<void(const tagClassicRequest&)>;
  static constexpr uint32_t kAllSessions = 0xFFFFFFFF;

  CClassicDevice(const tagDeviceSettings& stSettings, CDeviceFaultScript& rFaults);
  ~CClassicDevice() override;
  CClassicDevice(const CClassicDevice&) = delete;
  CClassicDevice& operator=(const CClassicDevice&) = delete;

  // Listens on the command port (0: the system picks one) and a media port of the local address.
  // 0, or 1.
  int Start(uint16_t wPort, uint32_t dwLocalAddress);
  // Ends the threads and every connection.
  void Stop();
  uint16_t GetPort() const { return m_cListener.GetPort(); }
  uint16_t GetMediaPort() const { return m_cMediaServer.GetPort(); }
  CClassicMediaServer& MediaServer() { return m_cMediaServer; }
  CClassicLiveService& Live() { return m_cLive; }
  CClassicRecordService& Records() { return m_cRecords; }
  CClassicPlaybackService& Playbacks() { return m_cPlaybacks; }
  CClassicTransferService& Transfers() { return m_cTransfers; }
  CClassicRemoteService& Remote() { return m_cRemote; }

  // The handler of a request code (replacing the device's own); before Start.
  void AddHandler(uint32_t dwCode, Handler fnHandler);
  // What the media-port query answers: the result byte and the port (0: the media server's).
  void SetMediaPortAnswer(uint8_t byResult, uint16_t wPort);
  // What the alarm subscription answers (1 unless set).
  void SetAlarmSubscribeAnswer(uint8_t byResult) { m_byAlarmSubscribeAnswer.store(byResult); }

  std::vector<uint32_t> LoggedInSessions();
  // Connections that hold a slot of the table (one being closed included).
  uint32_t OpenSessionCount();
  // Logins accepted and logouts answered since Start.
  uint32_t LoginCount() const { return m_dwLogins.load(); }
  uint32_t LogoutCount() const { return m_dwLogouts.load(); }
  // Requests of a code received since Start (counted before any fault acts).
  uint32_t RequestCount(uint32_t dwCode);
  // The user value of a session's last alarm subscription; false when it has none.
  bool GetAlarmSubscription(uint32_t dwSession, uint32_t& dwUserValue);

  // An alarm notice (type, parameter) to a session or every logged-in one; the number sent.
  uint32_t SendAlarm(uint32_t dwSession, uint32_t dwType, uint32_t dwParameter);
  // One heart beat to a session or every subscribed one, unless heart beats are muted; the
  // number sent.
  uint32_t SendHeartBeats(uint32_t dwSession = kAllSessions);
  // Closes a connection (or every one); the number closed.
  uint32_t CloseSession(uint32_t dwSession);
  // Bytes onto a session's connection as they are. 0, or 1.
  int SendRaw(uint32_t dwSession, const std::vector<uint8_t>& vecBytes);

  // IBinaryCommandSessionAction, on a connection's receive thread: the reaper closes it.
  int SessionDisconnect(NWCommunicationEngine::IBinaryCommandSession* pSession) override;

 private:
  enum class eSlotState { eFree, eOpen, eClosing };
  struct tagSlot {
    std::unique_ptr<NWCommunicationEngine::CCommandSessionClassic> pSession;
    eSlotState eState = eSlotState::eFree;
    bool bLoggedIn = false;
    bool bHeartBeats = false;
    bool bAlarms = false;
    uint32_t dwAlarmUserValue = 0;
  };
  // The process the command table holds for one request code.
  class CRequestProcess : public NWCommunicationEngine::IBinaryPacketProcess {
   public:
    CRequestProcess(CClassicDevice& rDevice, uint32_t dwCode) : m_rDevice(rDevice), m_dwCode(dwCode) {}
    int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                NWCommunicationEngine::IBinaryPacketBase* pPacket) override;

   private:
    CClassicDevice& m_rDevice;
    uint32_t m_dwCode;
  };

  void AddOwnHandlers();
  void Accept(int hSocket);
  void Dispatch(uint32_t dwCode, NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                NWCommunicationEngine::IBinaryPacketBase* pPacket);
  // Stops a slot's session unless another thread does already, then frees the slot.
  bool CloseSlot(uint32_t dwSlot);
  std::vector<uint32_t> Targets(uint32_t dwSession, bool bHeartBeatsOnly);
  void ReaperLoop();
  void HeartBeatLoop();
  void OnLogin(const tagClassicRequest& stRequest);

  const tagDeviceSettings m_stSettings;
  CDeviceFaultScript& m_rFaults;
  // The requests read from their whole body, registered ahead of the command table.
  CommonKit::TFactory<TClassicRawRequest<0x50000000>, NWCommunicationEngine::IBinaryPacketBase>
      m_cPlaybackRequestFactory;
  CommonKit::TFactory<TClassicRawRequest<0x15000200>, NWCommunicationEngine::IBinaryPacketBase>
      m_cRemoteRequestFactory;
  NWCommunicationEngine::CPacketProxyClassic m_cProxy;
  std::map<uint32_t, Handler> m_mapHandlers;
  std::vector<std::unique_ptr<CRequestProcess>> m_vecProcesses;
  std::mutex m_lock;
  std::vector<tagSlot> m_vecSlots;
  std::map<uint32_t, uint32_t> m_mapRequestCounts;
  std::atomic<uint32_t> m_dwLogins{0};
  std::atomic<uint32_t> m_dwLogouts{0};
  std::atomic<uint8_t> m_byMediaPortResult{1};
  std::atomic<uint16_t> m_wMediaPortAnswer{0};
  std::atomic<uint8_t> m_byAlarmSubscribeAnswer{1};
  std::atomic<bool> m_bRunning{false};
  std::mutex m_lockThreads;
  std::condition_variable m_cvThreads;
  std::deque<uint32_t> m_dequeReap;
  std::thread m_threadReaper;
  std::thread m_threadHeartBeats;
  CClassicListener m_cListener;
  CClassicMediaServer m_cMediaServer;
  CClassicLiveService m_cLive{*this};
  CClassicRecordService m_cRecords{*this};
  CClassicPlaybackService m_cPlaybacks{*this, m_cRecords};
  CClassicTransferService m_cTransfers{*this};
  CClassicRemoteService m_cRemote{*this};
};

}  // namespace DeviceSim
