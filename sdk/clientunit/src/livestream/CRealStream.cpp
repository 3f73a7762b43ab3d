#include "CRealStream.h"

#include <cstring>
#include <typeinfo>

#include "CClient.h"
#include "CGlobalObject.h"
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
#include "SdkLog.h"
#include "tagMediaClientRequest.h"

namespace ApplicationLayer {

namespace {

constexpr uint32_t kTransferModeRtp = 2;

// The frame types whose payload the raw callback gets.
bool IsRawFrameType(uint32_t dwFrameType) {
  switch (dwFrameType) {
    case 1: case 2: case 4: case 16: case 17: case 32: case 64: case 65: case 144: case 192:
      return true;
    default:
      return false;
  }
}

}  // namespace

CRealStream::CRealStream() = default;

CRealStream::~CRealStream() = default;

bool CRealStream::IsMediaThread() const {
  CClient* pClient = m_pClient.load();
  const uint32_t dwIndex = m_dwMediaClient.load();
  if (pClient == nullptr) return false;
  NWCommunicationEngine::CMediaClient* pMedia = pClient->GetMediaClient(dwIndex);
  return pMedia != nullptr && pMedia->IsReceiveThread();
}

void CRealStream::SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUser) {
  m_pFrameUser.store(pUser);
  m_pfnFrameCallBack.store(pfnCallBack);
  m_bCallbacksSet.store(true);
}

void CRealStream::SetRawCallBack(StreamMediaRawCallBack pfnCallBack, void* pUser) {
  m_pRawUser.store(pUser);
  m_pfnRawCallBack.store(pfnCallBack);
  m_bCallbacksSet.store(true);
}

void CRealStream::GetInformation(uint32_t (&adwInformation)[kInformationWords]) {
  std::lock_guard<std::mutex> guard(m_lockInformation);
  std::memcpy(adwInformation, m_adwInformation, sizeof m_adwInformation);
}

void CRealStream::LeaveKeepAlive() {
  if (m_bInKeepAlive.exchange(false)) CGlobalObject::Instance().KeepAlive().Remove(this);
}

int CRealStream::ReleaseMediaClient(CClient* pClient) {
  const uint32_t dwIndex = m_dwMediaClient.exchange(0xFFFFFFFF);
  if (dwIndex >= ApplicationLayer::ClientEdition().m_dwMediaConnections) return 0;
  int iResult = 0;
  NWCommunicationEngine::CMediaClient* pMedia = pClient->GetMediaClient(dwIndex);
  if (pMedia == nullptr || pMedia->Stop() != 0) {
    SDK_LOG_FAILED();
    iResult = 1;
  }
  if (pClient->DestroyMediaClient(dwIndex) != 0) {
    SDK_LOG_FAILED();
    iResult = 1;
  }
  return iResult;
}

int CRealStream::ReleaseMediaClient(CClient* pClient, uint32_t dwIndex, uint32_t dwLogin) {
  // A logout meanwhile stopped and freed every media client of that login; the index may belong
  // to a new login of the same client by now.
  if (pClient->GetLoginGeneration() != dwLogin) return 0;
  if (dwIndex >= ApplicationLayer::ClientEdition().m_dwMediaConnections) return 0;
  int iResult = 0;
  NWCommunicationEngine::CMediaClient* pMedia = pClient->GetMediaClient(dwIndex);
  if (pMedia == nullptr || pMedia->Stop() != 0) {
    SDK_LOG_FAILED();
    iResult = 1;
  }
  if (pClient->DestroyMediaClient(dwIndex) != 0) {
    SDK_LOG_FAILED();
    iResult = 1;
  }
  return iResult;
}

int CRealStream::SendDestroy(CClient* pClient) {
  uint32_t dwMediaSession = 0;
  {
    std::lock_guard<std::mutex> guard(m_lockInformation);
    dwMediaSession = m_adwInformation[eInfoMediaSession];
  }
  return SendDestroy(pClient, dwMediaSession);
}

int CRealStream::SendDestroy(CClient* pClient, uint32_t dwMediaSession) {
  NWRealStream::CPacketRealStreamDestroyRequest request;
  request.m_dwMediaSession = dwMediaSession;
  NWRealStream::CPacketRealStreamDestroyReply reply;
  if (pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CRealStream::OpenConnection(CClient* pClient, const StreamConnectPara& stPara,
                                uint32_t dwLogin, tagConnection& stConnection) {
  uint32_t dwMediaClient = 0;
  if (pClient->CreateMediaClient(dwMediaClient) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  NWRealStream::CPacketRealStreamCreateRequest request;
  request.m_dwChannel = static_cast<uint32_t>(stPara.m_nChannel);
  request.m_dwMode = static_cast<uint32_t>(stPara.m_nTransferMode);
  request.m_dwType = static_cast<uint32_t>(stPara.m_nMediaType);
  NWRealStream::CPacketRealStreamCreateReply reply;
  m_cControlTrace.Set(eTraceConnect, __LINE__);
  if (int iResult = pClient->Call(&request, &reply)) {
    SDK_LOG_FAILED();
    // The media client taken above goes back; nothing was created on the device.
    ReleaseMediaClient(pClient, dwMediaClient, dwLogin);
    return iResult;
  }
  if (reply.m_dwResult != 0) {
    SDK_LOG_NUMBER(reply.m_dwResult);
    ReleaseMediaClient(pClient, dwMediaClient, dwLogin);
    return 17;
  }
  const tagConnection stMade{dwMediaClient, reply.m_dwMediaSession};
  tagServerInformation stServer{};
  if (pClient->GetServerInformation(stServer) != 0) {
    SDK_LOG_FAILED();
    CloseConnection(pClient, stMade, dwLogin);
    return 1;
  }
  const uint32_t dwPort = stPara.m_nTransferMode == static_cast<int32_t>(kTransferModeRtp)
                              ? stServer.m_dwRtpPort
                              : stServer.m_dwTcpMediaPort;
  NWCommunicationEngine::tagMediaClientRequest stMedia{
      stServer.m_acServerAddress, dwPort, reply.m_dwMediaSession,
      NWRealStream::CMediaPacketRealStreamDepict::kTypeID, this,
      static_cast<uint32_t>(stPara.m_nTransferMode)};
  NWCommunicationEngine::CMediaClient* pMedia = pClient->GetMediaClient(dwMediaClient);
  m_cControlTrace.Set(eTraceConnect, __LINE__);
  const int iResult = pMedia != nullptr ? pMedia->Start(stMedia) : 1;
  if (iResult != 0) {
    SDK_LOG_FAILED();
    // The stream exists on the device whatever failed here: it is destroyed there as well, so
    // that no stream stays behind that nobody can reach.
    CloseConnection(pClient, stMade, dwLogin);
    return iResult;
  }
  stConnection = stMade;
  return 0;
}

void CRealStream::CloseConnection(CClient* pClient, const tagConnection& stConnection,
                                  uint32_t dwLogin) {
  SendDestroy(pClient, stConnection.dwMediaSession);
  ReleaseMediaClient(pClient, stConnection.dwMediaClient, dwLogin);
}

void CRealStream::CommitConnection(CClient* pClient, const StreamConnectPara& stPara,
                                   const tagConnection& stConnection) {
  {
    std::lock_guard<std::mutex> info(m_lockInformation);
    std::memset(m_adwInformation, 0, sizeof m_adwInformation);
    m_adwInformation[eInfoMediaSession] = stConnection.dwMediaSession;
    m_adwInformation[eInfoMediaClient] = stConnection.dwMediaClient;
    const int32_t aiPara[6] = {stPara.m_nChannel,    stPara.m_nTransferMode,
                               stPara.m_nMediaType,  stPara.m_anExtra[0],
                               stPara.m_anExtra[1],  stPara.m_anExtra[2]};
    for (int i = 0; i < 6; ++i)
      m_adwInformation[eInfoConnectPara + i] = static_cast<uint32_t>(aiPara[i]);
  }
  m_dwMediaClient.store(stConnection.dwMediaClient);
  m_pClient.store(pClient);
  m_cTicket.Clear();
  m_dwLastSerial.store(0);
  m_dwGeneration.fetch_add(1);
  m_dwEpoch.fetch_add(1);
  m_eState.store(eStateConnected);
}

void CRealStream::WaitAgain(const tagReconnectRequest& stRequest) {
  // Kept for the next pass: the request stays, and so must the state that it belongs to.
  m_dwGeneration.store(stRequest.m_adwUserData[1]);
  m_cTicket.Keep(stRequest);
  m_eState.store(eStateWaitReconnect);
}

int CRealStream::Connect(CClient* pClient, const StreamConnectPara* pPara) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_cControlTrace.Set(eTraceConnect, __LINE__);
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  m_pClient.store(pClient);
  m_bInKeepAlive.store(false);
  tagConnection stConnection{};
  if (int iResult = OpenConnection(pClient, *pPara, pClient->GetLoginGeneration(), stConnection))
    return iResult;
  CommitConnection(pClient, *pPara, stConnection);
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

bool CRealStream::BeginRecover(CClient* pClient, uint32_t dwGeneration, StreamConnectPara& stPara,
                               tagRecoverTicket& stTicket) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  // Closed, or connected anew by its owner, since the request was made.
  if (m_eState.load() != eStateWaitReconnect || m_dwGeneration.load() != dwGeneration) return false;
  m_cControlTrace.Set(eTraceConnect, __LINE__);
  LeaveKeepAlive();
  ReleaseMediaClient(pClient);
  m_dwByteCount.store(0);
  uint32_t adwInformation[kInformationWords];
  GetInformation(adwInformation);
  const uint32_t* pdwPara = adwInformation + eInfoConnectPara;
  stPara = StreamConnectPara{};
  stPara.m_nChannel = static_cast<int32_t>(pdwPara[0]);
  stPara.m_nTransferMode = static_cast<int32_t>(pdwPara[1]);
  stPara.m_nMediaType = static_cast<int32_t>(pdwPara[2]);
  for (int i = 0; i < 3; ++i) stPara.m_anExtra[i] = static_cast<int32_t>(pdwPara[3 + i]);
  stTicket = tagRecoverTicket{dwGeneration, m_dwEpoch.load()};
  return true;
}

int CRealStream::ConnectAgain(CClient* pClient, const tagReconnectRequest& stRequest,
                              const StreamConnectPara& stPara, tagRecoverTicket& stTicket) {
  const uint32_t dwLogin = pClient->GetLoginGeneration();
  tagConnection stConnection{};
  // Without the control lock: the device may take its reply time-out to answer.
  const int iResult = OpenConnection(pClient, stPara, dwLogin, stConnection);
  std::unique_lock<std::recursive_mutex> lock(m_lockControl);
  if (m_dwEpoch.load() != stTicket.dwEpoch) {
    // Closed by its owner meanwhile, who has withdrawn the request: what was made here goes
    // again, after the lock, since the destroy is one more round trip.
    lock.unlock();
    if (iResult == 0) CloseConnection(pClient, stConnection, dwLogin);
    return kRecoverClosed;
  }
  if (iResult != 0) {
    WaitAgain(stRequest);
    m_cControlTrace.Set(eTraceIdle, __LINE__);
    return iResult;
  }
  CommitConnection(pClient, stPara, stConnection);
  stTicket.dwEpoch = m_dwEpoch.load();
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

int CRealStream::StartAgain(CClient* pClient, const tagReconnectRequest& stRequest,
                            const tagRecoverTicket& stTicket) {
  uint32_t dwControlSerial = 0;
  NWRealStream::CPacketRealStreamStartRequest request;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lockControl);
    // Closed meanwhile, or stopped by its owner: nothing to start.
    if (m_dwEpoch.load() != stTicket.dwEpoch || !m_bDelivering.load()) return 0;
    m_cControlTrace.Set(eTraceStart, __LINE__);
    dwControlSerial = m_dwControlSerial.load();
    m_dwLastSerial.store(0);
    m_dwByteCount.store(0);
    m_bInCallback.store(false);
    std::lock_guard<std::mutex> info(m_lockInformation);
    request.m_dwMediaSession = m_adwInformation[eInfoMediaSession];
  }
  NWRealStream::CPacketRealStreamStartReply reply;
  const bool bStarted = pClient->Call(&request, &reply) == 0 && reply.m_dwResult == 0;
  std::unique_lock<std::recursive_mutex> lock(m_lockControl);
  // Closed meanwhile: the close destroyed the new connection.
  if (m_dwEpoch.load() != stTicket.dwEpoch) return 0;
  if (m_dwControlSerial.load() != dwControlSerial) {
    // The owner started or stopped the stream meanwhile, and its call stands. A stop that the
    // device may have seen before this start is sent once more, as the owner's own would be.
    m_cControlTrace.Set(eTraceIdle, __LINE__);
    const bool bStopAgain = bStarted && !m_bDelivering.load();
    lock.unlock();
    if (bStopAgain && Stop(pClient) != 0) SDK_LOG_FAILED();
    return 0;
  }
  if (!bStarted) {
    SDK_LOG_FAILED();
    // The new connection goes, as after a lost one; the request stays for the next pass.
    ReleaseMediaClient(pClient);
    m_dwByteCount.store(0);
    WaitAgain(stRequest);
    m_cControlTrace.Set(eTraceIdle, __LINE__);
    return 1;
  }
  if (!m_bInKeepAlive.exchange(true)) CGlobalObject::Instance().KeepAlive().Add(this);
  m_bDelivering.store(true);
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

int CRealStream::Start(CClient* pClient) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  m_cControlTrace.Set(eTraceStart, __LINE__);
  m_dwControlSerial.fetch_add(1);
  m_dwLastSerial.store(0);
  m_dwByteCount.store(0);
  m_bInCallback.store(false);
  NWRealStream::CPacketRealStreamStartRequest request;
  {
    std::lock_guard<std::mutex> info(m_lockInformation);
    request.m_dwMediaSession = m_adwInformation[eInfoMediaSession];
  }
  NWRealStream::CPacketRealStreamStartReply reply;
  if (pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!m_bInKeepAlive.exchange(true)) CGlobalObject::Instance().KeepAlive().Add(this);
  m_bDelivering.store(true);
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

int CRealStream::Stop(CClient* pClient) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  m_cControlTrace.Set(eTraceStop, __LINE__);
  m_dwControlSerial.fetch_add(1);
  m_bDelivering.store(false);
  LeaveKeepAlive();
  NWRealStream::CPacketRealStreamStopRequest request;
  {
    std::lock_guard<std::mutex> info(m_lockInformation);
    request.m_dwMediaSession = m_adwInformation[eInfoMediaSession];
  }
  NWRealStream::CPacketRealStreamStopReply reply;
  if (pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwByteCount.store(0);
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

int CRealStream::Disconnect(CClient* pClient, bool bSendRequest) {
  if (IsMediaThread()) {
    // A frame callback closing its own stream: stopping the media client waits for this very
    // thread. The caller closes the stream from another thread instead.
    SDK_LOG_FAILED();
    return 1;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  if (m_eState.load() == eStateDisconnected) return 0;
  m_cControlTrace.Set(eTraceDisconnect, __LINE__);
  m_eState.store(eStateDisconnected);
  // A recovery under way finds this and goes no further (see BeginRecover).
  m_dwEpoch.fetch_add(1);
  LeaveKeepAlive();
  if (bSendRequest) {
    m_cTicket.Withdraw();
    SendDestroy(pClient);
    m_bDelivering.store(false);
    m_bCallbacksSet.store(false);
    m_pfnFrameCallBack.store(nullptr);
    m_pfnRawCallBack.store(nullptr);
  }
  ReleaseMediaClient(pClient);
  m_dwByteCount.store(0);
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

int CRealStream::SetLinkID(CClient* pClient, int32_t iLinkID) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  NWRealStream::CPacketRealStreamSetLinkIDRequest request;
  {
    std::lock_guard<std::mutex> info(m_lockInformation);
    request.m_dwMediaSession = m_adwInformation[eInfoMediaSession];
  }
  request.m_iLinkID = iLinkID;
  NWRealStream::CPacketRealStreamSetLinkIDReply reply;
  m_cControlTrace.Set(eTraceSetLinkID, __LINE__);
  if (pClient->Call(&request, &reply) != 0 || reply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_cControlTrace.Set(eTraceIdle, __LINE__);
  return 0;
}

int CRealStream::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                                    const MediaDataBlock* pBlock,
                                    NWCommunicationEngine::IMediaSession*) {
  return CheckPacketSerial(pDepict, pBlock);
}

int CRealStream::CheckPacketSerial(NWCommunicationEngine::IMediaPacketBase* pDepict,
                                   const MediaDataBlock* pBlock) {
  // The media session hands over the live descriptor it made for this stream, for every frame:
  // an exact type check is enough to keep any other object out, and costs less than a cast that
  // searches the class tree.
  if (pDepict == nullptr || pBlock == nullptr ||
      typeid(*pDepict) != typeid(NWRealStream::CMediaPacketRealStreamDepict)) {
    SDK_LOG_FAILED();
    return 1;
  }
  auto* pLive = static_cast<NWRealStream::CMediaPacketRealStreamDepict*>(pDepict);
  MediaFrameInformation stFrame{};
  stFrame.m_dwDescriptorA = pLive->m_dwDescriptorA;
  stFrame.m_stFrameTime = pLive->m_cFrameTime.ToSystemTime();
  stFrame.m_dwFrameType = pLive->m_dwFrameType;
  for (int i = 0; i < 3; ++i) stFrame.m_adwDescriptor[i] = pLive->m_adwReserved[i];

  const uint32_t dwSerial = pLive->m_dwPacketSerial;
  const uint32_t dwPrevious = m_dwLastSerial.exchange(dwSerial);
  if (dwPrevious != 0) {
    // 0 is never a serial: the one after 0xFFFFFFFF is 1.
    const uint32_t dwExpected = dwPrevious == 0xFFFFFFFFu ? 1 : dwPrevious + 1;
    if (m_bPacketLossReport.load() && dwSerial != dwExpected) {
      SdkSysLog("[Sarvo] %s %s %d expect:%d real:%d packet lose.\n", "CRealStream.cpp",
                "ApplicationLayer::CRealStream::CheckPacketSerial", __LINE__,
                static_cast<int>(dwExpected), static_cast<int>(dwSerial));
    }
  }
  if (m_bInKeepAlive.load()) CGlobalObject::Instance().KeepAlive().Refresh(this);
  if (CClient* pClient = m_pClient.load()) pClient->AddDataFlow(0, 0, pBlock->m_dwLength);
  m_dwByteCount.fetch_add(pBlock->m_dwLength);

  StreamMediaCallBack pfnFrame = m_pfnFrameCallBack.load();
  if (!m_bCallbacksSet.load() || pfnFrame == nullptr) return 0;
  const int32_t hStream = static_cast<int32_t>(m_hStream.load());
  m_bInCallback.store(true);
  stFrame.m_pbyData = pBlock->m_pbyData;
  stFrame.m_dwLength = pBlock->m_dwLength;
  pfnFrame(hStream, &stFrame, m_pFrameUser.load());
  StreamMediaRawCallBack pfnRaw = m_pfnRawCallBack.load();
  if (pfnRaw != nullptr && IsRawFrameType(stFrame.m_dwFrameType)) {
    const uint8_t* pby = pBlock->m_pbyData;
    const uint32_t dwLength = pBlock->m_dwLength;
    uint32_t dwSkip = 0;
    bool bDeliver = true;
    if (dwLength >= 14 && pby[0] == 0x00 && pby[1] == 0x00 && pby[2] == 0x01 && pby[3] == 0xC7) {
      // The codec byte tells the header form: 18 bytes, or 22 for the extended form.
      switch (pby[13]) {
        case 1: dwSkip = 18; break;
        case 3: case 4: dwSkip = 22; break;
        default: bDeliver = false; break;
      }
    }
    if (bDeliver && dwLength > dwSkip) {
      MediaFrameInformation stRaw = stFrame;
      stRaw.m_pbyData = pby + dwSkip;
      stRaw.m_dwLength = dwLength - dwSkip;
      pfnRaw(hStream, &stRaw, m_pRawUser.load());
    }
  }
  m_bInCallback.store(false);
  return 0;
}

int CRealStream::SessionDisconnect(NWCommunicationEngine::IMediaSession*) {
  return NotifyReconnect("Disconnect Reconnect:");
}

int CRealStream::DeathNotice() {
  if (m_bInCallback.load()) {
    uint32_t adwInformation[kInformationWords];
    GetInformation(adwInformation);
    SdkSysLog(
        "[Sarvo] The stream:%d channel:%d userdata:%d death, but application dispose stream no "
        "return.\n",
        static_cast<int>(m_hStream.load()), static_cast<int>(adwInformation[eInfoConnectPara]),
        static_cast<int>(reinterpret_cast<uintptr_t>(m_pFrameUser.load())));
    return 1;
  }
  m_bInKeepAlive.store(false);
  NotifyReconnect("Death Reconnect:");
  return 0;
}

int CRealStream::NotifyReconnect(const char* pszText) {
  // Runs on the media thread or the keep-alive thread, where no control lock may be waited for
  // (a control call may be stopping this very media thread): one exchange of the state word
  // decides who queues the recovery.
  int32_t eExpected = eStateConnected;
  if (!m_eState.compare_exchange_strong(eExpected, eStateWaitReconnect)) return 0;
  if (m_cTicket.Queue(tagReconnectRequest::eTypeRealStream, m_hStream.load(),
                      {m_bDelivering.load() ? 1u : 0u, m_dwGeneration.load()}) != 0) {
    // Nobody will recover it: it stays connected as far as this side knows, so that a later
    // notice may try again.
    m_eState.store(eStateConnected);
    return 1;
  }
  const uint32_t dwID = m_cTicket.ID();
  SdkSysLog("[Sarvo] %s %s %d %s %d state:%d index:%d client:%d.\n", "CRealStream.cpp",
            "ApplicationLayer::CRealStream::NotifyReconnect", __LINE__, pszText,
            static_cast<int>(dwID), m_bDelivering.load() ? 1 : 0,
            static_cast<int>(m_hStream.load()), static_cast<int>(m_dwMediaClient.load()));
  return 0;
}

}  // namespace ApplicationLayer
