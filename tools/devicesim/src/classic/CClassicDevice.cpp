/*
 * Simulates a device that speaks the classic binary protocol. The listener hands each socket to
 * Accept, which gives it a slot and starts a session there; the session's packets come through the
 * proxy to Dispatch, which counts them, asks the fault script and runs the handler for their code.
 * One mutex guards the slots and request counts, another the queue of lost connections and the
 * waits of the two background threads. Handlers are registered at construction, before Start; Stop
 * ends the listener, the services and the threads, then closes the remaining connections.
 */
#include "CClassicDevice.h"

#include <unistd.h>

#include <chrono>
#include <cstring>

#include "CAlarmNotify.h"
#include "CAlarmSubscribeRequest.h"
#include "CQueryMediaPortReply.h"
#include "CUserLoginRequest.h"
#include "SdkLog.h"
#include "TClassicEmptyPacket.h"
#include "TClassicResultPacket.h"
#include "TClassicTwoBytePacket.h"
#include "TClassicTwoWordPacket.h"

namespace DeviceSim {

namespace {

// Compares a fixed login field with a text: the field holds at most its size, NUL-padded.
bool FieldEquals(const char* pField, std::size_t fieldSize, const std::string& strText) {
  // A full field has no NUL, so the search is bounded by the field's size. With 8 bytes holding
  // "admin" and three NULs the length is 5; a text of 9 characters can never match, as the length
  // stops at 8.
  const std::size_t length = strnlen(pField, fieldSize);
  return length == strText.size() && std::memcmp(pField, strText.data(), length) == 0;
}

}  // namespace

// The slot table gets its full size here and is not resized later, so slot numbers stay valid and
// its size can be read without the lock.
CClassicDevice::CClassicDevice(const tagDeviceSettings& stSettings, CDeviceFaultScript& rFaults)
    : m_stSettings(stSettings), m_rFaults(rFaults), m_vecSlots(stSettings.dwMaxSessions) {
  // The device decodes with the classic command table, and answers with its own processes. The
  // playback requests and the remote commands come first, read from their whole body.
  m_cProxy.GetFactory()->Register(0x50000000, &m_cPlaybackRequestFactory);
  m_cProxy.GetFactory()->Register(0x15000200, &m_cRemoteRequestFactory);
  m_cProxy.RegisterFactories();
  AddOwnHandlers();
  m_cLive.RegisterHandlers();
  m_cRecords.RegisterHandlers();
  m_cPlaybacks.RegisterHandlers();
  m_cTransfers.RegisterHandlers();
  m_cRemote.RegisterHandlers();
}

CClassicDevice::~CClassicDevice() { Stop(); }

// Handlers must be added before connections are served, because Dispatch reads the map without a
// lock. Adding a code again replaces its function but keeps the one registered process, so the
// processor does not hold two for the code.
void CClassicDevice::AddHandler(uint32_t dwCode, Handler fnHandler) {
  if (m_mapHandlers.find(dwCode) == m_mapHandlers.end()) {
    // The processor is given a raw pointer; the vector owns the process, and holding it by
    // unique_ptr keeps its address when the vector grows.
    m_vecProcesses.push_back(std::make_unique<CRequestProcess>(*this, dwCode));
    m_cProxy.GetProcessor()->Register(dwCode, m_vecProcesses.back().get());
  }
  m_mapHandlers[dwCode] = std::move(fnHandler);
}

// Atomics, since the connections' threads read these values while another thread may set them.
// Port 0 stands for the media server's real port.
void CClassicDevice::SetMediaPortAnswer(uint8_t byResult, uint16_t wPort) {
  m_byMediaPortResult.store(byResult);
  m_wMediaPortAnswer.store(wPort);
}

void CClassicDevice::AddOwnHandlers() {
  AddHandler(NWRemoteCommand::CQueryVideoInRequest::kCode, [](const tagClassicRequest& stRequest) {
    NWRemoteCommand::CQueryVideoInReply reply;
    stRequest.Reply(reply);
  });
  AddHandler(NWRemoteCommand::CQueryMediaPortRequest::kCode,
             [this](const tagClassicRequest& stRequest) {
               NWRemoteCommand::CQueryMediaPortReply reply;
               reply.m_byResult = m_byMediaPortResult.load();
               const uint16_t wPort = m_wMediaPortAnswer.load();
               // A set port of 7000 is reported as 7000, whether or not anything listens there;
               // with 0 the client gets the port it can really connect to.
               reply.m_wMediaPort = wPort != 0 ? wPort : m_cMediaServer.GetPort();
               stRequest.Reply(reply);
             });
  AddHandler(CmdPacket::CUserLoginRequest::kCode,
             [this](const tagClassicRequest& stRequest) { OnLogin(stRequest); });
  AddHandler(CmdPacket::CUserLogoutRequest::kCode, [this](const tagClassicRequest& stRequest) {
    {
      // The lock covers only the slot's change and is released before the reply is sent; handlers
      // must keep to this, because a send may block and other threads need the table. Logging out
      // also ends the heartbeats, so a client that logs in again has to subscribe again.
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecSlots[stRequest.dwSession].bLoggedIn = false;
      m_vecSlots[stRequest.dwSession].bHeartBeats = false;
    }
    m_dwLogouts.fetch_add(1);
    CmdPacket::CUserLogoutReply reply;
    reply.m_byResult = 1;
    stRequest.Reply(reply);
  });
  AddHandler(CmdPacket::CHeartBeatSubscribeRequest::kCode,
             [this](const tagClassicRequest& stRequest) {
               CmdPacket::CHeartBeatSubscribeReply reply;
               {
                 std::lock_guard<std::mutex> guard(m_lock);
                 tagSlot& stSlot = m_vecSlots[stRequest.dwSession];
                 // A connection that is not logged in is refused with 0, and its flag ends up
                 // false.
                 stSlot.bHeartBeats = stSlot.bLoggedIn;
                 reply.m_byResult = stSlot.bLoggedIn ? 1 : 0;
               }
               stRequest.Reply(reply);
             });
  AddHandler(CmdPacket::CHeartBeatUnSubscribeRequest::kCode,
             [this](const tagClassicRequest& stRequest) {
               {
                 std::lock_guard<std::mutex> guard(m_lock);
                 m_vecSlots[stRequest.dwSession].bHeartBeats = false;
               }
               CmdPacket::CHeartBeatUnSubscribeReply reply;
               reply.m_byResult = 1;
               stRequest.Reply(reply);
             });
  AddHandler(CmdPacket::CAlarmSubscribeRequest::kCode, [this](const tagClassicRequest& stRequest) {
    auto* pRequest = stRequest.As<CmdPacket::CAlarmSubscribeRequest>();
    CmdPacket::CAlarmSubscribeReply reply;
    reply.m_byResult = m_byAlarmSubscribeAnswer.load();
    // With an answer of 0 the slot is left as it was, so a refused request does not end an earlier
    // subscription.
    if (pRequest != nullptr && reply.m_byResult != 0) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecSlots[stRequest.dwSession].bAlarms = true;
      m_vecSlots[stRequest.dwSession].dwAlarmUserValue = pRequest->m_dwUserValue;
    }
    stRequest.Reply(reply);
  });
  AddHandler(CmdPacket::CAlarmUnSubscribeRequest::kCode,
             [this](const tagClassicRequest& stRequest) {
               {
                 std::lock_guard<std::mutex> guard(m_lock);
                 m_vecSlots[stRequest.dwSession].bAlarms = false;
               }
               CmdPacket::CAlarmUnSubscribeReply reply;
               reply.m_byResult = 1;
               stRequest.Reply(reply);
             });
}

void CClassicDevice::OnLogin(const tagClassicRequest& stRequest) {
  auto* pRequest = stRequest.As<CmdPacket::CUserLoginRequest>();
  bool bAccepted = false;
  // A refusal set in the fault script comes before the user list, so even a right password fails.
  if (pRequest != nullptr && m_rFaults.LoginRefusal() == 0) {
    for (const tagDeviceUser& stUser : m_stSettings.vecUsers) {
      if (FieldEquals(pRequest->m_acUserName, sizeof pRequest->m_acUserName, stUser.strName) &&
          FieldEquals(pRequest->m_acPassword, sizeof pRequest->m_acPassword, stUser.strPassword)) {
        bAccepted = true;
        break;
      }
    }
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Stores the outcome either way: a failed login on a connection that was logged in logs it
    // out.
    m_vecSlots[stRequest.dwSession].bLoggedIn = bAccepted;
  }
  if (bAccepted) m_dwLogins.fetch_add(1);
  CmdPacket::CUserLoginReply reply;
  reply.m_byResult = bAccepted ? 1 : 0;
  stRequest.Reply(reply);
}

int CClassicDevice::Start(uint16_t wPort, uint32_t dwLocalAddress) {
  if (m_bRunning.load()) return 1;
  // Set before the threads start, since their loops end as soon as it is false, and before
  // anything can fail, since Stop does nothing without it.
  m_bRunning.store(true);
  m_dwLogins.store(0);
  m_dwLogouts.store(0);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapRequestCounts.clear();
  }
  m_cRecords.Start(m_stSettings.dwChannels);
  m_cLive.Start();
  m_threadReaper = std::thread([this] { ReaperLoop(); });
  m_threadHeartBeats = std::thread([this] { HeartBeatLoop(); });
  // The listener comes last, so no client is accepted before the media server has its port. If
  // either fails, Stop undoes what was started.
  if (m_cMediaServer.Start(dwLocalAddress) != 0 ||
      m_cListener.Start(dwLocalAddress, wPort, [this](int hSocket) { Accept(hSocket); }) != 0) {
    Stop();
    return 1;
  }
  return 0;
}

void CClassicDevice::Stop() {
  // The exchange lets one caller through, so a second Stop, such as the destructor's, returns at
  // once.
  if (!m_bRunning.exchange(false)) return;
  m_cListener.Stop();
  // The services' media connections first: their threads may still answer on them.
  m_cLive.Stop();
  m_cRecords.Stop();
  m_cPlaybacks.Stop();
  m_cTransfers.Stop();
  m_cMediaServer.Stop();
  {
    std::lock_guard<std::mutex> guard(m_lockThreads);
    // The flag changed outside this lock. Taking the lock before notifying means that a thread has
    // either not tested the flag yet or is already waiting, so it cannot miss the wake-up and hang
    // the joins below.
    m_cvThreads.notify_all();
  }
  if (m_threadHeartBeats.joinable()) m_threadHeartBeats.join();
  if (m_threadReaper.joinable()) m_threadReaper.join();
  // The reaper is gone by now, so connections still open, reported lost or not, are closed here.
  CloseSession(kAllSessions);
}

// Takes the lowest free slot: with slots 0 and 1 open and 2 free, the connection becomes session
// 2. When the table is full, the socket is closed without an answer.
void CClassicDevice::Accept(int hSocket) {
  uint32_t dwSlot = 0;
  NWCommunicationEngine::CCommandSessionClassic* pSession = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (; dwSlot < m_vecSlots.size(); ++dwSlot) {
      if (m_vecSlots[dwSlot].eState == eSlotState::eFree) break;
    }
    if (dwSlot == m_vecSlots.size()) {
      close(hSocket);
      return;
    }
    tagSlot& stSlot = m_vecSlots[dwSlot];
    // The session object is made at the slot's first use and kept for later connections.
    if (!stSlot.pSession) stSlot.pSession = std::make_unique<NWCommunicationEngine::CCommandSessionClassic>();
    // Resets the login and subscriptions of the previous connection while the session moves
    // through the temporary. Marking the slot open before the lock is released keeps another
    // Accept from taking it.
    stSlot = tagSlot{std::move(stSlot.pSession), eSlotState::eOpen};
    pSession = stSlot.pSession.get();
  }
  pSession->SetPacketProxy(&m_cProxy);
  pSession->SetAction(this);
  // Dispatch and SessionDisconnect find the slot by this number, so it is set before Start, after
  // which packets may arrive.
  pSession->SetUserValue(static_cast<int32_t>(dwSlot));
  if (pSession->Start(hSocket) != 0) {
    close(hSocket);
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecSlots[dwSlot].eState = eSlotState::eFree;
  }
}

int CClassicDevice::CRequestProcess::Process(
    NWCommunicationEngine::IPacketVisitorParameter* pParameter,
    NWCommunicationEngine::IBinaryPacketBase* pPacket) {
  m_rDevice.Dispatch(m_dwCode, pParameter, pPacket);
  return 0;
}

void CClassicDevice::Dispatch(uint32_t dwCode,
                              NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                              NWCommunicationEngine::IBinaryPacketBase* pPacket) {
  auto* pSession = pParameter != nullptr
                       ? dynamic_cast<NWCommunicationEngine::CCommandSessionClassic*>(
                             pParameter->GetBinaryCommandSession())
                       : nullptr;
  // Stays -1 when there is no classic session, and the request is then ignored.
  int32_t iSlot = -1;
  if (pSession != nullptr) pSession->GetUserValue(iSlot);
  if (iSlot < 0 || static_cast<uint32_t>(iSlot) >= m_vecSlots.size()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Counted before the fault script is asked, so dropped requests are included in RequestCount.
    ++m_mapRequestCounts[dwCode];
  }
  // A dropped request is never answered; a delayed one waits here, on its connection's thread.
  if (!m_rFaults.PassRequest(dwCode)) return;
  auto it = m_mapHandlers.find(dwCode);
  if (it == m_mapHandlers.end()) return;
  it->second(tagClassicRequest{static_cast<uint32_t>(iSlot), pSession, pPacket});
}

// Only queues the slot for the reaper. CloseSlot waits for the connection's thread to end, which
// cannot work if that same thread is the one reporting the loss.
int CClassicDevice::SessionDisconnect(NWCommunicationEngine::IBinaryCommandSession* pSession) {
  int32_t iSlot = -1;
  if (pSession != nullptr) pSession->GetUserValue(iSlot);
  if (iSlot < 0) return 1;
  std::lock_guard<std::mutex> guard(m_lockThreads);
  m_dequeReap.push_back(static_cast<uint32_t>(iSlot));
  m_cvThreads.notify_all();
  return 0;
}

void CClassicDevice::ReaperLoop() {
  std::unique_lock<std::mutex> lock(m_lockThreads);
  while (m_bRunning.load()) {
    m_cvThreads.wait(lock, [this] { return !m_bRunning.load() || !m_dequeReap.empty(); });
    while (!m_dequeReap.empty()) {
      const uint32_t dwSlot = m_dequeReap.front();
      m_dequeReap.pop_front();
      // Released while closing, because the connection's thread may itself be waiting for this
      // lock in SessionDisconnect, and CloseSlot waits for that thread.
      lock.unlock();
      CloseSlot(dwSlot);
      lock.lock();
    }
  }
}

void CClassicDevice::HeartBeatLoop() {
  const auto interval = std::chrono::milliseconds(m_stSettings.dwHeartBeatIntervalMs);
  std::unique_lock<std::mutex> lock(m_lockThreads);
  while (m_bRunning.load()) {
    // True only when the device stops. A notification for a lost connection leaves the condition
    // false, so the wait goes on to its original deadline: with 1000 ms, a loss at 300 ms does not
    // bring the beat forward.
    if (m_cvThreads.wait_for(lock, interval, [this] { return !m_bRunning.load(); })) break;
    lock.unlock();
    SendHeartBeats(kAllSessions);
    lock.lock();
  }
}

// Moves a slot from open through closing to free. While it is closing, a second caller gets false
// and Accept passes it over, so one thread alone stops the session and its object is not restarted
// meanwhile.
bool CClassicDevice::CloseSlot(uint32_t dwSlot) {
  NWCommunicationEngine::CCommandSessionClassic* pSession = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwSlot >= m_vecSlots.size() || m_vecSlots[dwSlot].eState != eSlotState::eOpen) return false;
    m_vecSlots[dwSlot].eState = eSlotState::eClosing;
    pSession = m_vecSlots[dwSlot].pSession.get();
  }
  // Outside the table's lock: stopping waits for the connection's thread, whose handlers take it.
  if (pSession != nullptr) pSession->Stop();
  std::lock_guard<std::mutex> guard(m_lock);
  tagSlot& stSlot = m_vecSlots[dwSlot];
  stSlot = tagSlot{std::move(stSlot.pSession), eSlotState::eFree};
  return true;
}

uint32_t CClassicDevice::CloseSession(uint32_t dwSession) {
  // The slots are collected first, because CloseSlot takes the same lock. One closed by another
  // thread in between is not counted.
  std::vector<uint32_t> vecSlots;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < m_vecSlots.size(); ++i) {
      if (m_vecSlots[i].eState == eSlotState::eOpen && (dwSession == kAllSessions || dwSession == i))
        vecSlots.push_back(i);
    }
  }
  uint32_t dwClosed = 0;
  for (uint32_t dwSlot : vecSlots) dwClosed += CloseSlot(dwSlot) ? 1 : 0;
  return dwClosed;
}

// The caller must hold the table's lock. With slots 0 and 2 logged in and only 2 subscribed to
// heartbeats, all sessions give {0, 2}, or {2} with bHeartBeatsOnly; asking for slot 1 gives an
// empty list.
std::vector<uint32_t> CClassicDevice::Targets(uint32_t dwSession, bool bHeartBeatsOnly) {
  std::vector<uint32_t> vecTargets;
  for (uint32_t i = 0; i < m_vecSlots.size(); ++i) {
    const tagSlot& stSlot = m_vecSlots[i];
    if (stSlot.eState != eSlotState::eOpen || !stSlot.bLoggedIn) continue;
    if (bHeartBeatsOnly && !stSlot.bHeartBeats) continue;
    if (dwSession == kAllSessions || dwSession == i) vecTargets.push_back(i);
  }
  return vecTargets;
}

std::vector<uint32_t> CClassicDevice::LoggedInSessions() {
  std::lock_guard<std::mutex> guard(m_lock);
  return Targets(kAllSessions, false);
}

uint32_t CClassicDevice::OpenSessionCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwCount = 0;
  // A connection being closed still holds its slot.
  for (const tagSlot& stSlot : m_vecSlots) dwCount += stSlot.eState != eSlotState::eFree ? 1 : 0;
  return dwCount;
}

uint32_t CClassicDevice::RequestCount(uint32_t dwCode) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapRequestCounts.find(dwCode);
  return it != m_mapRequestCounts.end() ? it->second : 0;
}

// On false, dwUserValue is left unchanged.
bool CClassicDevice::GetAlarmSubscription(uint32_t dwSession, uint32_t& dwUserValue) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (dwSession >= m_vecSlots.size() || !m_vecSlots[dwSession].bAlarms) return false;
  dwUserValue = m_vecSlots[dwSession].dwAlarmUserValue;
  return true;
}

// Goes to logged-in connections whether or not they subscribed to alarms, and returns how many
// sends succeeded.
uint32_t CClassicDevice::SendAlarm(uint32_t dwSession, uint32_t dwType, uint32_t dwParameter) {
  CmdPacket::CAlarmNotify notice;
  notice.m_dwAlarmType = dwType;
  notice.m_dwParameter = dwParameter;
  // Under the table's lock, so that a slot's session is not restarted for another connection
  // meanwhile; the sessions' handlers never hold it while they send.
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwSent = 0;
  for (uint32_t dwSlot : Targets(dwSession, false)) {
    if (m_vecSlots[dwSlot].pSession->Event(&notice) == 0) ++dwSent;
  }
  return dwSent;
}

uint32_t CClassicDevice::SendHeartBeats(uint32_t dwSession) {
  // The timer's beats and those asked for by a caller both pass here, so muting in the fault
  // script covers both.
  return m_rFaults.SendHeartBeatsUnlessMuted([&] {
    CmdPacket::CHeartBeatNotify notice;
    std::lock_guard<std::mutex> guard(m_lock);
    uint32_t dwSent = 0;
    for (uint32_t dwSlot : Targets(dwSession, true)) {
      if (m_vecSlots[dwSlot].pSession->Event(&notice) == 0) ++dwSent;
    }
    return dwSent;
  });
}

// Needs an open connection but no login, so bytes can be sent at any stage; an empty vector is an
// error.
int CClassicDevice::SendRaw(uint32_t dwSession, const std::vector<uint8_t>& vecBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (dwSession >= m_vecSlots.size() || m_vecSlots[dwSession].eState != eSlotState::eOpen ||
      vecBytes.empty()) {
    return 1;
  }
  return m_vecSlots[dwSession].pSession->SendRaw(vecBytes.data(),
                                                 static_cast<uint32_t>(vecBytes.size()));
}

}  // namespace DeviceSim
