/*
 * Plays back a device's recorded streams: requests travel over the client's connection, while
 * frames arrive through a separate media client and end in the caller's callback. Create reserves
 * the media client, gets a media flag from the device, stores it in the media session and starts
 * reception; control, insert, remove, seek and link requests then go through CommonStart, which
 * reads that flag back. m_lockOperation keeps these operations apart, whereas the receive path
 * relies on atomics, the pause gate and m_lockPosition. Create wipes the callback, so SetCallBack
 * has to come after it, and items arriving before that are refused.
 */
#include "CHistoryStream.h"

#include <chrono>
#include <thread>

#include "CClient.h"
#include "CGlobalObject.h"
#include "CMediaClient.h"
#include "CMediaClientManager.h"
#include "CMediaPacketHistoryStreamDepict.h"
#include "CPacketHisStreamSetLinkIDReply.h"
#include "CPacketHisStreamSetLinkIDRequest.h"
#include "CPacketHistoryStreamCreate.h"
#include "CPacketHistoryStreamCreateMultiType.h"
#include "CPacketHistoryStreamCreateReply.h"
#include "CPacketHistoryStreamCtl.h"
#include "CPacketHistoryStreamCtlReply.h"
#include "CPacketHistoryStreamDestroy.h"
#include "CPacketHistoryStreamDestroyReply.h"
#include "CPacketHistoryStreamInsert.h"
#include "CPacketHistoryStreamInsertReply.h"
#include "CPacketHistoryStreamPos.h"
#include "CPacketHistoryStreamPosReply.h"
#include "CPacketHistoryStreamRemove.h"
#include "CPacketHistoryStreamRemoveReply.h"
#include "SdkLog.h"
#include "tagDestroyParameter.h"
#include "tagMediaClientRequest.h"
#include "tagServerInformation.h"

namespace StreamPacket {

namespace {

// Means "busy, ask again" only for the requests sent through CallWithBusyRetry; a create reply of
// 2 has a different meaning, listed in CreateRefusalLine.
constexpr uint32_t kBusyReply = 2;
// User handles run from 0 to 511 here. The reset value 0xFFFFFFFF lies above that, so a stream
// without a playback fails the same check as a bad handle.
constexpr uint32_t kClassicHandleBase = 512;
// The sign is tested before the cast, because -1, the "no media client" mark, would otherwise turn
// into 4294967295. With four connections, 0 to 3 pass.
bool IsMediaClientIndex(int32_t nIndex) {
  return nIndex >= 0 &&
         static_cast<uint32_t>(nIndex) < ApplicationLayer::ClientEdition().m_dwMediaConnections;
}

// The device's reasons for refusing a playback.
const char* CreateRefusalLine(uint32_t dwCmdReply) {
  switch (dwCmdReply) {
    case 2: return "In Server ClientID is Error, ClientManager Get Client Failed\n";
    case 3: return "In Server ClientManager Get Client Succeed, but pClient is NULL\n";
    case 4: return "In Server HistoryStreamRecvAction Create Failed, Resource Wear Out\n";
    case 5: return "In Server CallBack Create Failed, 32 Pkg Wear out or thread Wear out\n";
    case 6: return "In Server HistoryStreamManager Create Failed, Resource Wear Out\n";
    case 7: return "In Server MediaResourceManager CreateFlag Failed\n";
    case 8: return "In Server HistoryStreamManager Get HistoryStream Failed\n";
    default: return nullptr;
  }
}

// The steady clock does not jump when the system time is changed, which the log spacing in
// DeliverItem depends on.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One pause value shared by all streams. CallWithBusyRetry loads it before each sleep, so a change
// also reaches a retry loop that is already running.
std::atomic<uint32_t>& CHistoryStream::BusyPause() {
  static std::atomic<uint32_t> s_dwPauseMs{kDefaultBusyPauseMs};
  return s_dwPauseMs;
}

// Expects m_lockOperation to be held by the caller. The lifecycle and the pause gate are
// deliberately outside its reach: a destroyed stream stays at eLifecycleDestroying until a later
// create succeeds. The media client index is merely forgotten, so ReleaseMediaClient has to run
// first wherever a client is still reserved.
void CHistoryStream::ResetFields() {
  m_nMediaClientIndex.store(-1);
  m_pfnCallBack.store(nullptr);
  m_nHandle.store(-1);
  m_pUser.store(nullptr);
  m_dwIndex.store(0xFFFFFFFF);
  m_dwUserHandle.store(0xFFFFFFFF);
  m_pClient.store(nullptr);
  for (std::atomic<CHistoryStream*>& pMember : m_apSyncMember) pMember.store(nullptr);
  m_dwChannel.store(0xFFFFFFFF);
  m_dwPlayState.store(ePlayIdle);
  m_dwStreamFlag.store(0);
  m_dwMediaFlag.store(0);
  // The times have several fields and cannot be swapped as one atomic, hence the mutex. The locks
  // nest in this order only: m_lockOperation first, then m_lockPosition.
  std::lock_guard<std::mutex> guard(m_lockPosition);
  m_stLastFrameTime = {};
  m_stSelectionBegin = {};
  m_stSelectionEnd = {};
}

void CHistoryStream::Reset() {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  ResetFields();
}

// The callback is stored last: a receive thread that sees it for the first time also finds the
// matching handle and user pointer.
int CHistoryStream::SetCallBack(int32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  m_nHandle.store(hStream);
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
  return 0;
}

void CHistoryStream::GetSelectionRange(HistoryStreamTime& stBegin, HistoryStreamTime& stEnd) const {
  std::lock_guard<std::mutex> guard(m_lockPosition);
  stBegin = m_stSelectionBegin;
  stEnd = m_stSelectionEnd;
}

// The slot holds a plain pointer that DeliverItem follows on the receive thread, so the member has
// to stay alive until its slot is cleared or overwritten. A second call for the same channel
// replaces the first without notice.
int CHistoryStream::SetSyncMember(CHistoryStream* pStream, uint32_t dwChannel) {
  if (dwChannel >= kSyncMembers) return 1;
  m_apSyncMember[dwChannel].store(pStream);
  return 0;
}

// An empty slot is a success that yields null; only a channel out of range returns 1, and pStream
// is then left as it was.
int CHistoryStream::GetSyncMember(uint32_t dwChannel, CHistoryStream*& pStream) const {
  if (dwChannel >= kSyncMembers) return 1;
  pStream = m_apSyncMember[dwChannel].load();
  return 0;
}

int CHistoryStream::ClearSyncMember(uint32_t dwChannel) {
  if (dwChannel >= kSyncMembers) return 1;
  m_apSyncMember[dwChannel].store(nullptr);
  return 0;
}

int CHistoryStream::HistoryStreamCreate(uint32_t hUser, const HistoryStreamCreatePara* pPara,
                                        uint32_t dwTaskType) {
  return Create(hUser, pPara, dwTaskType, false);
}

int CHistoryStream::HistoryStreamCreateMultiType(uint32_t hUser,
                                                 const HistoryStreamCreatePara* pPara,
                                                 uint32_t dwTaskType) {
  return Create(hUser, pPara, dwTaskType, true);
}

// Bad arguments return 4 before anything is touched, so they leave the current state intact. After
// that the fields are wiped, which is why an earlier playback has to be destroyed first: its media
// client index would be lost. From CreateMediaClient on, each failure path releases the media
// client and resets the fields, and once the device has answered with a flag it is also told to
// close its side.
int CHistoryStream::Create(uint32_t hUser, const HistoryStreamCreatePara* pPara,
                           uint32_t dwTaskType, bool bMultiType) {
  if (pPara == nullptr || hUser >= kClassicHandleBase) {
    SDK_LOG_FAILED();
    return 4;
  }
  std::lock_guard<std::mutex> guard(m_lockOperation);
  ResetFields();
  ApplicationLayer::CClient* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0) {
    SdkLog("CHistoryStream::HistoryStreamCreate ClientManager Get Client : %d Failed\n",
           static_cast<int>(hUser));
    return 18;
  }
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 18;
  }
  m_dwUserHandle.store(hUser);
  m_pClient.store(pClient);
  m_dwChannel.store(pPara->m_dwChannel);

  CPacketHistoryStreamCreateMultiType multiTypeRequest;
  CPacketHistoryStreamCreate singleTypeRequest;
  // Both packets exist so that the reference can bind to either without slicing; the chosen one
  // keeps its own type when it is passed to Call.
  CPacketHistoryStreamCreate& request = bMultiType ? multiTypeRequest : singleTypeRequest;
  CHistoryStreamPara& para = request.m_cPara;
  para.m_dwDiskGroup = pPara->m_dwDiskGroup;
  para.m_dwChannel = pPara->m_dwChannel;
  para.m_dwEnableEndTime = pPara->m_dwEnableEndTime;
  para.m_cBeginTime.From(pPara->m_stBeginTime);
  para.m_cEndTime.From(pPara->m_stEndTime);
  para.m_dwStreamType = pPara->m_dwStreamType;
  para.m_dwTransportType = pPara->m_dwTransportType;
  para.m_dwTaskType = dwTaskType;
  // The receiving end is reserved before the device is asked, so running out of media clients
  // costs no device session.
  uint32_t dwMediaClient = 0;
  if (pClient->CreateMediaClient(dwMediaClient) != 0) {
    SdkLog("HistoryStream CreateMediaClient Failed\n");
    ResetFields();
    return 8;
  }
  // Stored ahead of the range check because ReleaseMediaClient takes the index from this field.
  // For an index out of range it just puts back -1 and stops nothing.
  m_nMediaClientIndex.store(static_cast<int32_t>(dwMediaClient));
  if (dwMediaClient >= ApplicationLayer::ClientEdition().m_dwMediaConnections) {
    SdkLog("HistoryStream CreateMediaClient Failed MediaIndex : %d\n",
           static_cast<int>(dwMediaClient));
    ReleaseMediaClient(*pClient);
    ResetFields();
    return 8;
  }
  NWCommunicationEngine::CMediaClient* pMedia = pClient->GetMediaClient(dwMediaClient);
  if (pMedia == nullptr) {
    SDK_LOG_FAILED();
    ReleaseMediaClient(*pClient);
    ResetFields();
    return 3;
  }
  CPacketHistoryStreamCreateReply reply;
  if (int iResult = pClient->Call(&request, &reply)) {
    SdkLog("CHistoryStream::HistoryStreamCreate Call Failed : %d\n", iResult);
    ReleaseMediaClient(*pClient);
    ResetFields();
    return iResult;
  }
  // The device's own code goes to the log only; the caller sees 1 for any refusal.
  if (reply.m_dwCmdReply != 0) {
    SdkLog("CHistoryStream::HistoryStreamCreate Failed : %d\n",
           static_cast<int>(reply.m_dwCmdReply));
    if (const char* pszReason = CreateRefusalLine(reply.m_dwCmdReply)) SdkLog("%s", pszReason);
    ReleaseMediaClient(*pClient);
    ResetFields();
    return 1;
  }
  const uint32_t dwMediaFlag = reply.m_dwMediaFlag;
  // The media session keeps the flag: later requests read it from there.
  NWCommunicationEngine::CMediaSession* pSession = pMedia->GetMediaSessionObject();
  ApplicationLayer::tagServerInformation stServer{};
  if (pSession == nullptr || pSession->SetUserData(dwMediaFlag) != 0 ||
      pClient->GetServerInformation(stServer) != 0) {
    SDK_LOG_FAILED();
    // The device made the playback already: it is closed there as well, so that no session
    // stays behind that nobody can reach.
    ReleaseMediaClient(*pClient);
    // The flag is passed as an argument since m_dwMediaFlag is not set yet. Whatever the device
    // answers, the caller gets the result of the failed start.
    SendDestroyAfterFailedStart(*pClient, dwMediaFlag);
    ResetFields();
    return 1;
  }
  m_dwMediaFlag.store(dwMediaFlag);
  // Open before the connection can deliver: items sent ahead of a start go to the caller.
  m_cPauseGate.Reset();
  // Passing this makes the stream the receiver of the connection's calls, so the object must
  // outlive the media client's run, up to the Stop in ReleaseMediaClient.
  const NWCommunicationEngine::tagMediaClientRequest stMedia{
      stServer.m_acServerAddress,
      stServer.m_dwTcpMediaPort,
      dwMediaFlag,
      NWRealStream::CMediaPacketHistoryStreamDepict::kTypeID,
      this,
      NWCommunicationEngine::tagMediaClientRequest::eTransferTcp};
  if (int iResult = pMedia->Start(stMedia)) {
    SdkLog("KestoClient CHistoryStream::HistoryStreamCreate Start Failed : %d Flag = %d\n",
           iResult, static_cast<int>(dwMediaFlag));
    ReleaseMediaClient(*pClient);
    SendDestroyAfterFailedStart(*pClient, dwMediaFlag);
    ResetFields();
    return iResult;
  }
  // Set only once all steps have succeeded; CommonStart turns requests away in any other lifecycle
  // state.
  m_dwLifecycle.store(eLifecycleCreated);
  // A multi-type create leaves the selection range at the zeros from ResetFields.
  if (!bMultiType) {
    std::lock_guard<std::mutex> position(m_lockPosition);
    m_stSelectionBegin = pPara->m_stBeginTime;
    m_stSelectionEnd = pPara->m_stEndTime;
  }
  return 0;
}

// The exchange hands the index to one caller at most, so a repeated call finds -1 and does
// nothing. Stop comes before DestroyMediaClient, and a failure of either is logged without
// skipping the other.
void CHistoryStream::ReleaseMediaClient(ApplicationLayer::CClient& cClient) {
  const int32_t nIndex = m_nMediaClientIndex.exchange(-1);
  if (!IsMediaClientIndex(nIndex)) return;
  const uint32_t dwIndex = static_cast<uint32_t>(nIndex);
  NWCommunicationEngine::CMediaClient* pMedia = cClient.GetMediaClient(dwIndex);
  if (pMedia == nullptr || pMedia->Stop() != 0) SDK_LOG_FAILED();
  if (cClient.DestroyMediaClient(dwIndex) != 0) SDK_LOG_FAILED();
}

void CHistoryStream::SendDestroyAfterFailedStart(ApplicationLayer::CClient& cClient,
                                                 uint32_t dwMediaFlag) {
  CPacketHistoryStreamDestroy request;
  request.m_dwMediaFlag = dwMediaFlag;
  CPacketHistoryStreamDestroyReply reply;
  if (int iResult = cClient.Call(&request, &reply)) {
    SdkLog("KestoClient CHistoryStream::HistoryStreamCreate Call Destroy Failed : %d Flag = %d\n",
           iResult, static_cast<int>(dwMediaFlag));
  } else if (reply.m_dwCmdReply != 0) {
    SdkLog("KestoClient CHistoryStream::HistoryStreamCreate Cmd Reply Failed : %d Flag = %d\n",
           static_cast<int>(reply.m_dwCmdReply), static_cast<int>(dwMediaFlag));
  }
}

// Works on atomics alone. Taking m_lockOperation here could block the receive thread while another
// thread holds that lock and waits for it to end.
bool CHistoryStream::IsOwnReceiveThread() {
  ApplicationLayer::CClient* pClient = m_pClient.load();
  const int32_t nIndex = m_nMediaClientIndex.load();
  if (pClient == nullptr || !IsMediaClientIndex(nIndex)) return false;
  NWCommunicationEngine::CMediaClient* pMedia =
      pClient->GetMediaClient(static_cast<uint32_t>(nIndex));
  return pMedia != nullptr && pMedia->IsReceiveThread();
}

// Closes the device side first and the local side second. A missing session flag gives 1 but the
// media client is still released and the fields reset; a failed destroy request is only logged and
// does not change the result. Calling it again after a completed destroy returns 1, because the
// user handle has been reset.
int CHistoryStream::HistoryStreamDestroy() {
  if (IsOwnReceiveThread()) {
    // A frame callback ending its own playback: stopping the media client waits for this very
    // thread. The caller destroys it from another thread instead.
    SDK_LOG_FAILED();
    return 1;
  }
  std::lock_guard<std::mutex> guard(m_lockOperation);
  const uint32_t hUser = m_dwUserHandle.load();
  if (hUser >= kClassicHandleBase) {
    SdkLog("CHistoryStream::HistoryStreamDestroy UserNum = %d Error\n", static_cast<int>(hUser));
    return 1;
  }
  ApplicationLayer::CClient* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0 ||
      pClient == nullptr) {
    SDK_LOG_FAILED();
    // A paused receive thread runs on whatever happens to the device session.
    m_cPauseGate.Release();
    return 18;
  }
  // Marked before the teardown, so that a disconnect reported while the connection goes down is
  // recognised in SessionDisconnect and raises no loss event.
  m_dwLifecycle.store(eLifecycleDestroying);
  const int32_t nIndex = m_nMediaClientIndex.load();
  NWCommunicationEngine::CMediaClient* pMedia =
      IsMediaClientIndex(nIndex) ? pClient->GetMediaClient(static_cast<uint32_t>(nIndex)) : nullptr;
  // The flag lives in the media session, so it has to be read before ReleaseMediaClient gives the
  // media client up.
  NWCommunicationEngine::IMediaSession* pSession = nullptr;
  if (pMedia != nullptr) pMedia->GetMediaSession(pSession);
  uint32_t dwMediaFlag = 0;
  int iResult = 0;
  if (pSession == nullptr || pSession->GetUserData(dwMediaFlag) != 0) {
    SDK_LOG_FAILED();
    iResult = 1;
  }
  // Before anything stops: a receive thread held at a closed gate runs on.
  m_cPauseGate.Release();
  if (iResult == 0) {
    CPacketHistoryStreamDestroy request;
    request.m_dwMediaFlag = dwMediaFlag;
    CPacketHistoryStreamDestroyReply reply;
    if (pClient->Call(&request, &reply) != 0) SDK_LOG_FAILED();
  }
  if (IsMediaClientIndex(nIndex)) {
    // Stopping waits for the connection's thread; no receive call runs afterwards.
    ReleaseMediaClient(*pClient);
  } else {
    SdkLog("CHistoryStream::HistoryStreamDestroy m_nMediaClientIndex = %d Error\n",
           static_cast<int>(nIndex));
    SdkLog("CHistoryStream::HistoryStreamDestroy m_nMediaClientIndex = %d Error\n",
           static_cast<int>(nIndex));
  }
  ResetFields();
  return iResult;
}

// Shared entry check for the requests; the caller holds m_lockOperation. pClient and dwMediaFlag
// are meant for use only when it returns 0; 18 stands for a missing client, 1 for the other
// failures.
int CHistoryStream::CommonStart(const char* pszOperation, const char* pszIndexLine,
                                ApplicationLayer::CClient*& pClient, uint32_t& dwMediaFlag) {
  const uint32_t hUser = m_dwUserHandle.load();
  if (hUser >= kClassicHandleBase) {
    SdkLog("CHistoryStream::%s UserNum = %d Error\n", pszOperation, static_cast<int>(hUser));
    return 1;
  }
  if (CGlobalObject::Instance().ClientManager().Client(hUser, pClient) != 0 ||
      pClient == nullptr) {
    SDK_LOG_FAILED();
    return 18;
  }
  const int32_t nIndex = m_nMediaClientIndex.load();
  if (!IsMediaClientIndex(nIndex)) {
    // pszIndexLine is used as a format string and must hold exactly one %d; null selects the
    // general failure line.
    if (pszIndexLine != nullptr)
      SdkLog(pszIndexLine, static_cast<int>(nIndex));
    else
      SDK_LOG_FAILED();
    return 1;
  }
  NWCommunicationEngine::CMediaClient* pMedia = pClient->GetMediaClient(static_cast<uint32_t>(nIndex));
  NWCommunicationEngine::IMediaSession* pSession = nullptr;
  if (pMedia != nullptr) pMedia->GetMediaSession(pSession);
  if (pSession == nullptr || pSession->GetUserData(dwMediaFlag) != 0 ||
      m_dwLifecycle.load() != eLifecycleCreated) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

// Sends the same request until the device answers something other than busy. Zero ends in success,
// other codes go back to the caller unchanged, and kMaxBusyAnswers busy answers give 9. The pause
// comes before the count is checked, so a limit of 3 with a 100 ms pause means three sends and
// about 300 ms of sleep. The caller's m_lockOperation stays held throughout, so further operations
// on this stream wait too.
template <typename TReply>
int CHistoryStream::CallWithBusyRetry(ApplicationLayer::CClient& cClient,
                                      NWCommunicationEngine::IPacketBase& request,
                                      const char* pszName) {
  const int nChannel = static_cast<int>(m_dwChannel.load());
  for (uint32_t dwBusy = 0;;) {
    // A new reply for each round keeps values of the previous answer out of the next one.
    TReply reply;
    if (int iResult = cClient.Call(&request, &reply)) {
      SdkLog("KestoClient %s Call Failed channel = %d\n", pszName, nChannel);
      return iResult;
    }
    if (reply.m_dwCmdReply == 0) return 0;
    if (reply.m_dwCmdReply != kBusyReply) {
      SdkLog("KestoClient %s Failed : %d channel = %d\n", pszName,
             static_cast<int>(reply.m_dwCmdReply), nChannel);
      return static_cast<int>(reply.m_dwCmdReply);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(BusyPause().load()));
    SdkLog("KestoClient %s Busy Try Again channel = %d\n", pszName, nChannel);
    if (++dwBusy >= kMaxBusyAnswers) {
      SdkLog("KestoClient %s Timeout channel = %d\n", pszName, nChannel);
      return 9;
    }
  }
}

// Only a start is repeated while the device is busy. Pause and speed changes are sent once, so a
// busy answer comes back to the caller as 2.
int CHistoryStream::HistoryStreamControl(uint32_t dwOperation, uint32_t dwValue) {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  if (dwOperation < eOperationStart || dwOperation > eOperationSpeed) {
    SDK_LOG_FAILED();
    return 1;
  }
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwMediaFlag = 0;
  if (int iResult = CommonStart("HistoryStreamControl",
                                "CHistoryStream::HistoryStreamControl m_nMediaClientIndex : %d Error\n",
                                pClient, dwMediaFlag))
    return iResult;
  CPacketHistoryStreamCtl request;
  request.m_dwOperation = dwOperation;
  request.m_dwMediaFlag = dwMediaFlag;
  request.m_dwSpeed = dwValue;
  const int nChannel = static_cast<int>(m_dwChannel.load());
  if (dwOperation == eOperationStart) {
    m_dwPlayState.store(ePlayStarted);
    // Opened before the request goes out, so a receive thread held by an earlier pause resumes
    // without waiting for the device's answer.
    m_cPauseGate.Open();
    int iResult = CallWithBusyRetry<CPacketHistoryStreamCtlReply>(*pClient, request,
                                                                  "HistoryStreamStart");
    if (iResult != 0) m_dwPlayState.store(ePlayIdle);
    return iResult;
  }
  CPacketHistoryStreamCtlReply reply;
  if (dwOperation == eOperationPause) {
    m_dwPlayState.store(ePlayPaused);
    // Closed before the request, so items still under way are held back at once; an item already
    // past the gate is delivered to its end.
    m_cPauseGate.Close();
    if (int iResult = pClient->Call(&request, &reply)) {
      SdkLog("KestoClient HistoryStreamControl Stop Call Failed : %d channel = %d\n", iResult,
             nChannel);
      m_dwPlayState.store(ePlayIdle);
      return iResult;
    }
    if (reply.m_dwCmdReply != 0) {
      SdkLog("KestoClient HistoryStreamControl Stop Failed : %d channel = %d\n",
             static_cast<int>(reply.m_dwCmdReply), nChannel);
      m_dwPlayState.store(ePlayIdle);
      return static_cast<int>(reply.m_dwCmdReply);
    }
    return 0;
  }
  // Reached by operations in range that are neither start nor pause; play state and gate stay as
  // they are.
  SdkLog("HistoryStream Set Speed\n");
  if (int iResult = pClient->Call(&request, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return static_cast<int>(reply.m_dwCmdReply);
  }
  return 0;
}

// dwChannel goes into the request only. m_dwChannel is unchanged, so the log lines of the retry
// loop name the channel given at creation.
int CHistoryStream::HistoryStreamInsert(uint32_t dwChannel) {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwMediaFlag = 0;
  if (int iResult = CommonStart("HistoryStreamInsert",
                                "CHistoryStream::HistoryStreamInsert MediaClientIndex = %d Error\n",
                                pClient, dwMediaFlag))
    return iResult;
  CPacketHistoryStreamInsert request;
  request.m_dwMediaFlag = dwMediaFlag;
  request.m_dwChannel = dwChannel;
  return CallWithBusyRetry<CPacketHistoryStreamInsertReply>(*pClient, request,
                                                            "HistoryStreamInsert");
}

// Does not touch the sync member slot of the channel; ClearSyncMember is the call for that.
int CHistoryStream::HistoryStreamRemove(uint32_t dwChannel) {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwMediaFlag = 0;
  if (int iResult = CommonStart("HistoryStreamRemove", nullptr, pClient, dwMediaFlag))
    return iResult;
  CPacketHistoryStreamRemove request;
  request.m_dwChannel = dwChannel;
  request.m_dwMediaFlag = dwMediaFlag;
  return CallWithBusyRetry<CPacketHistoryStreamRemoveReply>(*pClient, request,
                                                            "HistoryStreamRemove");
}

// Mode 1 answers from memory without asking the device: it copies the time of the last delivered
// frame, all zeros before the first one. Mode 2 seeks to the given time and needs a playback that
// passes CommonStart.
int CHistoryStream::HistoryStreamPosition(int32_t nMode, HistoryStreamTime* pTime) {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  if (pTime == nullptr || (nMode != 1 && nMode != 2)) {
    SDK_LOG_FAILED();
    return 4;
  }
  if (nMode == 1) {
    std::lock_guard<std::mutex> position(m_lockPosition);
    *pTime = m_stLastFrameTime;
    return 0;
  }
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwMediaFlag = 0;
  if (int iResult = CommonStart("HistoryStreamPosition",
                                "CHistoryStream::HistoryStreamPosition MediaClientIndex = %d Error\n",
                                pClient, dwMediaFlag))
    return iResult;
  // Advanced whatever the outcome: frames of the old position are dropped from here on.
  const uint32_t dwStreamFlag = m_dwStreamFlag.fetch_add(1) + 1;
  CPacketHistoryStreamPos request;
  request.m_dwOperation = 2;
  request.m_cPosTime.From(*pTime);
  request.m_dwMediaFlag = dwMediaFlag;
  // After a create the flag is 0, so the first seek sends 1. DeliverItem then drops items whose
  // adwTrailing[0] is still 0 and accepts those carrying 1. Busy retries repeat the same number,
  // as the flag is advanced once per seek.
  request.m_dwStreamFlag = dwStreamFlag;
  SdkLog("CHistoryStream::HistoryStreamPosition time = %d %d %d %d %d %d \n", pTime->m_wYear,
         pTime->m_wMonth, pTime->m_wDay, pTime->m_wHour, pTime->m_wMinute, pTime->m_wSecond);
  return CallWithBusyRetry<CPacketHistoryStreamPosReply>(*pClient, request,
                                                         "HistoryStreamPosition");
}

// hStream is only logged; the playback is identified to the device by its media flag.
int CHistoryStream::SetLinkID(uint32_t hStream, uint32_t dwLinkID) {
  std::lock_guard<std::mutex> guard(m_lockOperation);
  ApplicationLayer::CClient* pClient = nullptr;
  uint32_t dwMediaFlag = 0;
  if (int iResult = CommonStart("SetLinkID", "CHistoryStream::SetLinkID MediaClientIndex = %d Error\n",
                                pClient, dwMediaFlag))
    return iResult;
  SdkLog("CHistoryStream::SetLinkID : %d\n", static_cast<int>(hStream));
  CPacketHisStreamSetLinkIDRequest request;
  request.m_dwMediaSession = dwMediaFlag;
  request.m_dwLinkID = dwLinkID;
  CPacketHisStreamSetLinkIDReply reply;
  if (int iResult = pClient->Call(&request, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (reply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

// Tears nothing down itself but hands a description of the playback to the Destroyer. It does
// without m_lockOperation, which HistoryStreamDestroy holds while waiting for the connection's
// thread.
int CHistoryStream::SessionDisconnect() {
  if (m_dwLifecycle.load() == eLifecycleDestroying) {
    SdkLog("CHistoryStream::SessionDisconnect HistoryStream Destroy Already\n");
    return 1;
  }
  ApplicationLayer::tagDestroyParameter stRequest{};
  stRequest.m_dwType = ApplicationLayer::tagDestroyParameter::eTypeHistoryStream;
  stRequest.m_dwMediaClientIndex = static_cast<uint32_t>(m_nMediaClientIndex.load());
  stRequest.m_dwTarget = m_dwIndex.load();
  stRequest.m_dwUserHandle = m_dwUserHandle.load();
  if (CGlobalObject::Instance().Destroyer().Notify(stRequest) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CHistoryStream::SessionDisconnect(NWCommunicationEngine::IMediaSession*) {
  return SessionDisconnect();
}

int CHistoryStream::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                                       const MediaDataBlock* pBlock,
                                       NWCommunicationEngine::IMediaSession*) {
  // The cast yields null both for a null packet and for a packet of another kind, so one test
  // covers the two.
  auto* pHistory = dynamic_cast<NWRealStream::CMediaPacketHistoryStreamDepict*>(pDepict);
  if (pHistory == nullptr || pBlock == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The item's bytes stay where the connection received them.
  tagHistoryStreamItem stItem;
  stItem.dwChannel = pHistory->m_dwDescriptorA;
  const NWRealStream::CMediaPacketStreamTime& cTime = pHistory->m_cFrameTime;
  stItem.stFrameTime = {cTime.m_wYear, cTime.m_wMonth,  cTime.m_wDay,
                        cTime.m_wHour, cTime.m_wMinute, cTime.m_wSecond};
  stItem.dwFrameType = pHistory->m_dwDescriptorC;
  // The first of the three values is the stream flag that DeliverItem compares; all three are
  // passed on to the callback.
  for (int i = 0; i < 3; ++i) stItem.adwTrailing[i] = pHistory->m_adwReserved[i];
  stItem.pbyData = pBlock->m_pbyData;
  stItem.dwLength = pBlock->m_dwLength;
  return DeliverItem(stItem);
}

// Runs an item through callback check, pause gate and flag check before it reaches the caller.
// Dropped items return 1, otherwise the callback's own result is returned.
int CHistoryStream::DeliverItem(const tagHistoryStreamItem& stItem) {
  if (m_pfnCallBack.load() == nullptr || stItem.pbyData == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Paused: the receive thread waits here, and with it the connection's reading.
  m_cPauseGate.Wait();
  // Loaded again because a reset or a new SetCallBack may have come in while the thread waited at
  // the gate.
  const StreamMediaCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack == nullptr) return 1;
  // Read after the gate, so that a seek made during a pause also invalidates the item that was
  // held there.
  const uint32_t dwStreamFlag = m_dwStreamFlag.load();
  if (stItem.adwTrailing[0] != dwStreamFlag) {
    // Every frame in flight of an old position is dropped: one line a second at most.
    const int64_t llNowMs = SteadyMs();
    int64_t llLastMs = m_llLastFlagLogMs.load();
    // If two threads get here together, the exchange lets one of them log. With the last line at
    // 5000 ms, a drop at 5400 is silent and one at 6000 is logged.
    if (llNowMs - llLastMs >= 1000 && m_llLastFlagLogMs.compare_exchange_strong(llLastMs, llNowMs))
      SdkLog("KestoClient Stream Flag is Invalid HistoryFalg = %d %d\n",
             static_cast<int>(dwStreamFlag), static_cast<int>(stItem.adwTrailing[0]));
    return 1;
  }
  // One structure is reused for all items, so the pointer given to the callback describes this
  // frame only until the next delivery. The fresh value clears what the previous item left.
  m_stFrameInformation = MediaFrameInformation{};
  m_stFrameInformation.m_pbyData = stItem.pbyData;
  m_stFrameInformation.m_dwLength = stItem.dwLength;
  KestoSystemTime& stTime = m_stFrameInformation.m_stFrameTime;
  stTime.m_wYear = stItem.stFrameTime.m_wYear;
  stTime.m_wMonth = stItem.stFrameTime.m_wMonth;
  stTime.m_wDay = stItem.stFrameTime.m_wDay;
  stTime.m_wHour = stItem.stFrameTime.m_wHour;
  stTime.m_wMinute = stItem.stFrameTime.m_wMinute;
  stTime.m_wSecond = stItem.stFrameTime.m_wSecond;
  {
    // Released before the callback runs, which lets the callback call GetSelectionRange without
    // locking the same mutex twice.
    std::lock_guard<std::mutex> position(m_lockPosition);
    m_stLastFrameTime = stItem.stFrameTime;
  }
  m_stFrameInformation.m_dwDescriptorA = stItem.dwChannel;
  m_stFrameInformation.m_dwFrameType = stItem.dwFrameType;
  for (int i = 0; i < 3; ++i) m_stFrameInformation.m_adwDescriptor[i] = stItem.adwTrailing[i];
  if (ApplicationLayer::CClient* pClient = m_pClient.load())
    pClient->AddHistoryDataFlow(0, 0, stItem.dwLength);
  // An item whose channel has a sync member is reported under that member's handle: with slot 3
  // filled, channel 3 carries the member's handle. Callback and user pointer remain those of this
  // stream.
  int32_t hReported = m_nHandle.load();
  if (stItem.dwChannel < kSyncMembers) {
    if (CHistoryStream* pMember = m_apSyncMember[stItem.dwChannel].load())
      hReported = pMember->GetHandle();
  }
  return pfnCallBack(hReported, &m_stFrameInformation, m_pUser.load());
}

}  // namespace StreamPacket
