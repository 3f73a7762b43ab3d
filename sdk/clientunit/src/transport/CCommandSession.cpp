#include "CCommandSession.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CGuard.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace NWCommunicationEngine {

namespace {

constexpr const char* kCallName = "NWCommunicationEngine::CCommandSession::Call";
constexpr const char* kRequestName = "NWCommunicationEngine::CCommandSession::Request";

// Progress marker codes.
constexpr uint32_t kMarkWaitLock = 100;
constexpr uint32_t kMarkHoldLock = 200;
constexpr uint32_t kMarkWaitReply = 201;
constexpr uint32_t kMarkSocketClosed = 202;
constexpr uint32_t kMarkSending = 203;
constexpr uint32_t kMarkReceiving = 204;
constexpr uint32_t kMarkDisposing = 206;
constexpr uint32_t kMarkFinished = 1;
constexpr uint32_t kMarkWaitEnded = 2;
constexpr uint32_t kMarkSent = 4;
constexpr uint32_t kMarkReceived = 5;
constexpr uint32_t kMarkDisposed = 7;
constexpr uint32_t kMarkIdle = 0;

constexpr uint32_t kSerialCount = CRequestSerialGenerator::kLastSerial / 2;

}  // namespace

CCommandSession::CCommandSession() { m_lock.create(); }

CCommandSession::~CCommandSession() {
  if (m_iState.load() == eStateStarted) {
    SDK_LOG_FAILED();
    Stop();
  }
  m_iState.store(eStateIdle);
  m_hSocket = System::CSocketFacade::kInvalidSocket;
  m_sendBuffer.Destroy();
  m_receiveBuffer.Destroy();
  m_dwUserData.store(0);
  m_dwPendingDeviceSerial = 0;
  ClearRequests();
}

void CCommandSession::SetPacketProxy(CPacketProxy* pProxy) {
  if (pProxy == nullptr) {
    SetPacketTables(nullptr, nullptr);
    return;
  }
  SetPacketTables(pProxy->GetFactory(), pProxy->GetProcessor());
}

void CCommandSession::SetPacketTables(CPacketFactoryAssemble* pFactory,
                                      CPacketProcessor* pProcessor) {
  m_pFactory = pFactory;
  m_pProcessor = pProcessor;
}

void CCommandSession::SetSerialGenerator(CRequestSerialGenerator* pGenerator) {
  System::CGuard guard(m_lock);
  m_pSerialGenerator = pGenerator != nullptr ? pGenerator : &m_serialGenerator;
}

int CCommandSession::Start(int hSocket) {
  if (m_iState.load() == eStateStarted) {
    SDK_LOG_NUMBER(m_iState.load());
    return 1;
  }
  if (!m_lock.IsCreated() && m_lock.create() != 0) return 1;
  m_controlTrace.Set(kMarkWaitLock, __LINE__);
  System::CGuard guard(m_lock);
  m_controlTrace.Set(kMarkHoldLock, __LINE__);

  bool bSelectorStarted = false;
  auto fail = [&] {
    if (bSelectorStarted) m_selector.Stop();
    m_sendBuffer.Destroy();
    m_receiveBuffer.Destroy();
    m_events.Release();
    m_transfer.Reset();
    m_hSocket = System::CSocketFacade::kInvalidSocket;
    SDK_LOG_FAILED();
    return 1;
  };

  if (hSocket <= 0 || m_pFactory == nullptr) return fail();
  m_events.Initialize();
  m_render.SetFactory(m_pFactory);
  ClearRequests();
  m_dwPendingDeviceSerial = 0;
  if (m_sendBuffer.Create(kBufferSize) != 0 || m_receiveBuffer.Create(kBufferSize) != 0) {
    return fail();
  }
  m_transfer.SetMode(System::CSocketTransfer::eTransferTcp);
  m_transfer.SetSocket(hSocket);
  if (m_receiver.SetHeader(&m_receivedHeader) != 0 ||
      m_receiver.SetSerialize(&m_receiveHeaderBinary) != 0 ||
      m_receiver.SetBuffer(&m_receiveBuffer) != 0) {
    return fail();
  }
  m_receiver.SetMaxBodyLength(kMaxBodyLength);
  m_hSocket = hSocket;

  m_bLinkLost.store(false);
  m_iState.store(eStateStarted);
  if (m_selector.Start() != 0) {
    m_iState.store(eStateStopped);
    return fail();
  }
  bSelectorStarted = true;
  if (m_selector.Insert(hSocket, this) != 0) {
    m_iState.store(eStateStopped);
    return fail();
  }
  m_controlTrace.Set(kMarkFinished, __LINE__);
  return 0;
}

int CCommandSession::Stop() {
  int iState = m_iState.load();
  if (iState != eStateStarted) {
    SDK_LOG_NUMBER(iState);
    return 1;
  }
  // Stopping waits for the select-loop thread, which can never end while it waits for itself.
  if (m_selector.IsCurrentThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!m_iState.compare_exchange_strong(iState, eStateStopped)) {
    SDK_LOG_NUMBER(iState);
    return 1;
  }
  // Every waiting caller wakes now, sees the state and fails.
  m_events.SignalAll();

  // The descriptor is shut down here but closed only once the select loop has ended and no
  // sender holds the session lock: a thread still inside a receive or send on it fails at once,
  // and its number cannot be handed to another socket while one of them still uses it.
  m_selector.Remove(m_hSocket, this);
  if (m_hSocket > 0) shutdown(m_hSocket, SHUT_RDWR);
  m_controlTrace.Set(kMarkSocketClosed, __LINE__);
  bool bSelectorEnded = m_selector.Stop() == 0;

  m_controlTrace.Set(kMarkWaitLock, __LINE__);
  System::CGuard guard(m_lock);
  m_controlTrace.Set(kMarkHoldLock, __LINE__);
  m_facade.Close(&m_hSocket);
  m_transfer.Reset();
  m_sendBuffer.Destroy();
  if (bSelectorEnded) {
    m_receiveBuffer.Destroy();
  } else {
    // A select thread that did not end may still receive into its buffer; it is left to it.
    SDK_LOG_FAILED();
  }
  m_events.Release();
  m_controlTrace.Set(kMarkFinished, __LINE__);
  ClearRequests();
  m_dwPendingDeviceSerial = 0;
  return 0;
}

void CCommandSession::CancelCalls(bool bCancel) {
  m_bCallsCancelled.store(bCancel);
  if (bCancel) m_events.SignalAll();
}

int CCommandSession::Call(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) {
  if (pRequest == nullptr || m_iState.load() != eStateStarted) {
    SDK_LOG_WORD_AS(kCallName, "Failed");
    return eSessionFailed;
  }
  return CallWithTimeout(pRequest, pReply, iTimeoutMs);
}

int CCommandSession::Call(IPacketBase* pRequest, IPacketBase* pReply) {
  return CallWithAttribute(pRequest, pReply);
}

int CCommandSession::Request(IPacketBase* pRequest, int32_t iTimeoutMs) {
  if (pRequest == nullptr || m_iState.load() != eStateStarted) {
    SDK_LOG_WORD_AS(kRequestName, "Failed");
    return eSessionFailed;
  }
  return CallWithTimeout(pRequest, nullptr, iTimeoutMs);
}

int CCommandSession::Request(IPacketBase* pRequest) { return CallWithAttribute(pRequest, nullptr); }

int CCommandSession::CallWithAttribute(IPacketBase* pRequest, IPacketBase* pReply) {
  const Attribute::IAttributeProxy* pProxy = m_pAttributeProxy.load();
  if (pProxy == nullptr) pProxy = Attribute::IAttributeProxy::GetLibraryProxy();
  uint32_t dwTimeoutMs = 0;
  if (pProxy == nullptr ||
      pProxy->Get(Attribute::IAttributeProxy::eAttributeReplyTimeout, dwTimeoutMs) != 0) {
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__),
             "Attribute::CAttributeProxy::Get", __LINE__,
             static_cast<unsigned>(Attribute::IAttributeProxy::eAttributeReplyTimeout));
    return eSessionFailed;
  }
  // The store holds 32-bit values without a range check; a value beyond the signed range waits
  // as long as a wait can.
  int32_t iTimeoutMs = dwTimeoutMs > static_cast<uint32_t>(INT32_MAX)
                           ? INT32_MAX
                           : static_cast<int32_t>(dwTimeoutMs);
  return pReply != nullptr ? Call(pRequest, pReply, iTimeoutMs) : Request(pRequest, iTimeoutMs);
}

int CCommandSession::CallWithTimeout(IPacketBase* pRequest, IPacketBase* pReply,
                                     int32_t iTimeoutMs) {
  const char* pszName = pReply != nullptr ? kCallName : kRequestName;
  std::shared_ptr<CSequenceEvent> pEvent;
  {
    m_sendTrace.Set(kMarkWaitLock, __LINE__);
    System::CGuard guard(m_lock);
    m_sendTrace.Set(kMarkHoldLock, __LINE__);
    // Stop may have come between the caller's check and the lock.
    if (m_iState.load() != eStateStarted || m_bCallsCancelled.load() || m_bLinkLost.load()) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      return eSessionFailed;
    }
    uint32_t dwSerial = NewRequestSerial();
    if (dwSerial == 0) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      return eSessionFailed;
    }
    ShowRequestNumber();
    pEvent = m_events.Create(dwSerial);
    if (!pEvent) {
      SDK_LOG_WORD_AS(pszName, "Failed");
      return eSessionFailed;
    }
    m_vecPending.push_back({dwSerial, pReply, eRequestWaiting, pEvent});
    SerialUse(dwSerial) = eSerialPending;
    m_sendTrace.Set(kMarkSending, __LINE__);
    if (Send(pRequest, dwSerial) != 0) {
      // Nothing (or not a whole message) went out: no answer can come, so the serial is free.
      m_vecPending.pop_back();
      SerialUse(dwSerial) = eSerialFree;
      m_events.Destroy(pEvent);
      m_sendTrace.Set(kMarkSent, __LINE__);
      SDK_LOG_WORD_AS(pszName, "Failed");
      return eSessionFailed;
    }
    m_sendTrace.Set(kMarkSent, __LINE__);
  }

  // A Stop before or during the wait: the pending entry is then Stop's to clear.
  auto stopped = [&] {
    if (m_iState.load() == eStateStarted) return false;
    m_events.Destroy(pEvent);
    SDK_LOG_WORD_AS(pszName, "Failed");
    return true;
  };
  if (stopped()) return eSessionFailed;
  m_sendTrace.Set(kMarkWaitReply, __LINE__);
  int iResult = WaitReply(iTimeoutMs, pEvent);
  m_sendTrace.Set(kMarkWaitEnded, __LINE__);
  if (stopped()) return eSessionFailed;
  {
    m_sendTrace.Set(kMarkWaitLock, __LINE__);
    System::CGuard guard(m_lock);
    m_sendTrace.Set(kMarkHoldLock, __LINE__);
    RemovePending(pEvent.get());
    m_events.Destroy(pEvent);
  }
  if (iResult == eSessionTimeout) {
    // No answer in time: the line names the time-out the call waited for (the caller's own or
    // the reply time-out attribute's).
    ::SdkLog("[Sarvik] %s %s %d timeout:%dms Failed.\n", ::SdkLogging::BaseName(__FILE__), pszName,
             __LINE__, static_cast<int>(iTimeoutMs));
  } else if (iResult != eSessionSuccess) {
    SDK_LOG_WORD_AS(pszName, "Failed");
  }
  return iResult;
}

int CCommandSession::WaitReply(int32_t iTimeoutMs, const std::shared_ptr<CSequenceEvent>& pEvent) {
  uint32_t dwStart = System::GetTickCount();
  int iResult = eSessionFailed;
  int64_t qwRemaining = iTimeoutMs;
  while (qwRemaining > 0 && m_iState.load() == eStateStarted) {
    iResult = pEvent->Wait(static_cast<uint32_t>(qwRemaining));
    if (m_iState.load() != eStateStarted || m_bCallsCancelled.load()) {
      SDK_LOG_FAILED();
      return eSessionFailed;
    }
    // A wait that cannot wait (its event was released) would otherwise spin until the time-out.
    bool bWaitFailed = iResult != eSessionSuccess && iResult != eSessionTimeout;
    int iState = eRequestWaiting;
    {
      System::CGuard guard(m_lock);
      tagPendingRequest* pEntry = FindPending(pEvent.get());
      if (pEntry == nullptr) {
        // A Stop and a new Start came while this caller slept.
        SDK_LOG_FAILED();
        return eSessionFailed;
      }
      iState = pEntry->iState;
    }
    switch (iState) {
      case eRequestReplied:
        return eSessionSuccess;
      case eRequestRefused:
        SDK_LOG_FAILED();
        return eSessionRefused;
      case eRequestMismatch:
        SDK_LOG_FAILED();
        return eSessionFailed;
      default:
        break;
    }
    if (bWaitFailed) return eSessionFailed;
    // An answer that came before the connection went still counts (above).
    if (m_bLinkLost.load()) {
      SDK_LOG_FAILED();
      return eSessionFailed;
    }
    // Elapsed time modulo 2^32, so a tick counter that wraps during the wait does no harm.
    uint32_t dwElapsed = System::GetTickCount() - dwStart;
    qwRemaining = static_cast<int64_t>(iTimeoutMs) - dwElapsed;
  }
  return iResult;
}

int CCommandSession::Reply(IPacketBase* pPacket) {
  return SendUnawaited(pPacket, true, "NWCommunicationEngine::CCommandSession::Reply");
}

int CCommandSession::Event(IPacketBase* pPacket) {
  return SendUnawaited(pPacket, false, "NWCommunicationEngine::CCommandSession::Event");
}

int CCommandSession::SendUnawaited(IPacketBase* pPacket, bool bReply, const char* pszName) {
  if (pPacket == nullptr || m_iState.load() != eStateStarted) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 1;
  }
  m_sendTrace.Set(kMarkWaitLock, __LINE__);
  System::CGuard guard(m_lock);
  m_sendTrace.Set(kMarkSending, __LINE__);
  uint32_t dwSerial = bReply ? m_dwPendingDeviceSerial : 0;
  int iResult = m_iState.load() == eStateStarted ? Send(pPacket, dwSerial) : 1;
  m_sendTrace.Set(kMarkSent, __LINE__);
  if (iResult != 0) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 1;
  }
  // Only the first reply of a handling answers the request.
  if (bReply) m_dwPendingDeviceSerial = 0;
  return 0;
}

int CCommandSession::SetUserData(uint32_t dwUserData) {
  m_dwUserData.store(dwUserData);
  return 0;
}

int CCommandSession::GetUserData(uint32_t& dwUserData) const {
  dwUserData = m_dwUserData.load();
  return 0;
}

int CCommandSession::SetAction(ICommandSessionAction* pAction) {
  m_pAction.store(pAction);
  return 0;
}

int CCommandSession::GetSocketAddress(char* pszAddress) {
  System::CGuard guard(m_lock);
  return m_facade.GetSocketAddress(pszAddress, m_hSocket);
}

int CCommandSession::GetPeerAddress(char* pszAddress) {
  System::CGuard guard(m_lock);
  return m_facade.GetPeerAddress(m_hSocket, pszAddress);
}

int CCommandSession::SendRaw(const void* pData, uint32_t dwLength) {
  if (pData == nullptr || dwLength == 0 || m_iState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_lock);
  if (m_iState.load() != eStateStarted ||
      m_facade.Send(dwLength, m_hSocket, pData, true) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CCommandSession::Send(IPacketBase* pPacket, uint32_t dwSerial) {
  unsigned char* pData = m_sendBuffer.GetData();
  uint32_t dwCapacity = m_sendBuffer.GetSize();
  if (pPacket == nullptr || pData == nullptr || dwCapacity <= CPacketHeader::kSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendHeaderBinary.SetBuffer(pData, CPacketHeader::kSize,
                               SerializeObject::CSerializeBinary::eModeEncode);
  if (m_sendXml.Initialize(reinterpret_cast<char*>(pData) + CPacketHeader::kSize,
                           dwCapacity - CPacketHeader::kSize,
                           SerializeObject::CSerializeXML::eModeEncode) != 0) {
    m_sendHeaderBinary.Reset();
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t dwBodyLength = 0;
  if (m_render.Encoder(m_sendXml, dwBodyLength, pPacket) != 0) {
    m_sendHeaderBinary.Reset();
    m_sendXml.Reset();
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketHeader header;
  header.SetSerial(dwSerial);
  header.SetFlag(CPacketHeader::kFlagBody);
  header.SetLength(dwBodyLength);
  header.SerializeEntry(m_sendHeaderBinary);
  bool bHeaderWritten = m_sendHeaderBinary.Failed() == 0;
  m_sendHeaderBinary.Reset();
  m_sendXml.Reset();
  uint64_t qwMessageLength = static_cast<uint64_t>(CPacketHeader::kSize) + dwBodyLength;
  if (!bHeaderWritten || qwMessageLength > dwCapacity) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_facade.Send(static_cast<uint32_t>(qwMessageLength), m_hSocket, pData, true) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CCommandSession::SendPacketHeader(uint32_t dwSerial) {
  if (m_iState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendTrace.Set(kMarkWaitLock, __LINE__);
  System::CGuard guard(m_lock);
  m_sendTrace.Set(kMarkHoldLock, __LINE__);
  unsigned char* pData = m_sendBuffer.GetData();
  if (pData == nullptr || m_sendBuffer.GetSize() < CPacketHeader::kSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketHeader header;
  header.SetSerial(dwSerial);
  header.SetFlag(CPacketHeader::kFlagHeaderOnly);
  header.SetLength(0);
  m_sendHeaderBinary.SetBuffer(pData, CPacketHeader::kSize,
                               SerializeObject::CSerializeBinary::eModeEncode);
  header.SerializeEntry(m_sendHeaderBinary);
  bool bHeaderWritten = m_sendHeaderBinary.Failed() == 0;
  m_sendHeaderBinary.Reset();
  m_sendTrace.Set(kMarkSending, __LINE__);
  int iResult = bHeaderWritten ? m_facade.Send(CPacketHeader::kSize, m_hSocket, pData, true) : 1;
  m_sendTrace.Set(kMarkSent, __LINE__);
  if (iResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CCommandSession::handle_recv(int hSocket) {
  if (hSocket != m_hSocket) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_receiveTrace.Set(kMarkReceiving, __LINE__);
  int iPass = m_receiver.Receive(m_transfer);
  m_receiveTrace.Set(kMarkReceived, __LINE__);
  if (iPass == CReceiver::eReceiveMore) return 0;
  if (iPass != CReceiver::eReceiveMessage) {
    // The connection is gone (or spoke garbage). The session stays started without a socket in
    // its loop until its owner stops it; the calls waiting for an answer fail now, since none
    // can come, and so do calls made until then: a recovery that asks on this connection before
    // the owner has seen the loss must not wait out its reply time-out.
    {
      System::CGuard guard(m_lock);
      m_bLinkLost.store(true);
    }
    m_events.SignalAll();
    m_transfer.SetSocket(System::CSocketFacade::kInvalidSocket);
    m_receiveTrace.Set(kMarkIdle, __LINE__);
    ReceiveDisconnect();
    System::Sleep(kDisconnectPauseMs);
    SDK_LOG_NUMBER(hSocket);
    return 1;
  }

  IPacketBase* pPacket = nullptr;
  uint32_t dwSerial = 0;
  if (DecoderPacket(pPacket, dwSerial) == 0) {
    m_receiveTrace.Set(kMarkDisposing, __LINE__);
    if (DisposePacket(dwSerial, pPacket) != 0) SDK_LOG_FAILED();
    m_receiveTrace.Set(kMarkDisposed, __LINE__);
  }
  {
    System::CGuard guard(m_lock);
    m_dwPendingDeviceSerial = 0;
  }
  delete pPacket;
  m_receiveTrace.Set(kMarkIdle, __LINE__);
  return 0;
}

int CCommandSession::DecoderPacket(IPacketBase*& pPacket, uint32_t& dwSerial) {
  pPacket = nullptr;
  uint32_t dwLength = 0;
  uint32_t dwFlag = 0;
  m_receivedHeader.GetSerial(dwSerial);
  m_receivedHeader.GetLength(dwLength);
  m_receivedHeader.GetFlag(dwFlag);

  if (dwLength == 0 && dwFlag == CPacketHeader::kFlagHeaderOnly) {
    // The peer could not decode the message with this serial.
    SDK_LOG_NUMBER(dwSerial);
    if (dwSerial == 0) return 1;
    System::CGuard guard(m_lock);
    if (tagPendingRequest* pEntry = FindPending(dwSerial)) {
      pEntry->iState = eRequestRefused;
      pEntry->pEvent->Signal();
    } else if (IsQuarantined(dwSerial)) {
      ReleaseQuarantine(dwSerial);
    }
    return 1;
  }

  unsigned char* pData = m_receiveBuffer.GetData();
  // The receiver has checked the length against the buffer; checked again before it is used.
  if (pData == nullptr ||
      static_cast<uint64_t>(CPacketHeader::kSize) + dwLength > m_receiveBuffer.GetSize()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // A body of length 0 that is not the header-only answer fails here and is refused as well.
  int iDecoded = 1;
  if (m_receiveXml.Initialize(reinterpret_cast<char*>(pData) + CPacketHeader::kSize, dwLength,
                              SerializeObject::CSerializeXML::eModeDecode) == 0) {
    iDecoded = m_render.Decoder(m_receiveXml, pPacket);
  }
  m_receiveXml.Reset();
  if (iDecoded == 0 && pPacket != nullptr) return 0;
  SendPacketHeader(dwSerial);
  SDK_LOG_FAILED();
  return 1;
}

int CCommandSession::DisposePacket(uint32_t dwSerial, IPacketBase* pPacket) {
  eSerialKind eKind = eSerialNone;
  // The caller's entry by identity: whatever else arrives, only this caller is woken below.
  std::shared_ptr<CSequenceEvent> pWaiter;
  bool bMismatch = false;
  if (dwSerial != 0) {
    System::CGuard guard(m_lock);
    if (tagPendingRequest* pEntry = FindPending(dwSerial)) {
      eKind = eSerialReply;
      pWaiter = pEntry->pEvent;
      // Copied under the lock: the caller removes its entry under the same lock before it
      // returns, so its reply packet is never written after that.
      if (pEntry->pReply != nullptr) {
        bMismatch =
            pPacket->CheckTypeID(pEntry->pReply) != 0 || pPacket->CopyTo(pEntry->pReply) != 0;
      }
    } else {
      // A request of the peer, or the late answer to a request whose caller gave up; that one
      // runs its process and ends here, and its serial may be drawn again.
      eKind = eSerialPeerRequest;
      m_dwPendingDeviceSerial = dwSerial;
      if (IsQuarantined(dwSerial)) ReleaseQuarantine(dwSerial);
    }
  }

  if (m_pProcessor != nullptr) {
    uint32_t dwCommandID = 0;
    if (pPacket->GetTypeID(dwCommandID) != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_disposeTrace.Set(dwCommandID, __LINE__);
    m_pProcessor->Process(dwCommandID, this, pPacket);
    m_disposeTrace.Set(dwCommandID, __LINE__);
  }

  if (eKind == eSerialReply) {
    System::CGuard guard(m_lock);
    if (tagPendingRequest* pEntry = FindPending(pWaiter.get())) {
      pEntry->iState = bMismatch ? eRequestMismatch : eRequestReplied;
      pEntry->pEvent->Signal();
    } else if (IsQuarantined(dwSerial)) {
      // The caller gave up while the process ran; its answer has come all the same.
      ReleaseQuarantine(dwSerial);
    }
  }
  return 0;
}

int CCommandSession::ReceiveDisconnect() {
  ICommandSessionAction* pAction = m_pAction.load();
  if (pAction == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pAction->SessionDisconnect(this) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

void CCommandSession::ShowRequestNumber() {
  std::size_t count = m_events.Count();
  if (count > kRequestNumberWarning) SDK_LOG_NUMBER(count);
}

uint32_t CCommandSession::NewRequestSerial() {
  uint32_t dwSerial = CRequestSerialGenerator::ToSerial(m_pSerialGenerator->Next());
  // A drawn serial in use gives the next free one: the generator does not repeat itself within a
  // millisecond, so there is nothing to wait for.
  for (uint32_t i = 0; i < kSerialCount; ++i) {
    if (SerialUse(dwSerial) == eSerialFree) return dwSerial;
    dwSerial = dwSerial >= CRequestSerialGenerator::kLastSerial
                   ? CRequestSerialGenerator::kFirstSerial
                   : dwSerial + 2;
  }
  return 0;
}

CCommandSession::tagPendingRequest* CCommandSession::FindPending(uint32_t dwSerial) {
  for (tagPendingRequest& entry : m_vecPending) {
    if (entry.dwSerial == dwSerial) return &entry;
  }
  return nullptr;
}

CCommandSession::tagPendingRequest* CCommandSession::FindPending(const CSequenceEvent* pEvent) {
  for (tagPendingRequest& entry : m_vecPending) {
    if (entry.pEvent.get() == pEvent) return &entry;
  }
  return nullptr;
}

void CCommandSession::RemovePending(const CSequenceEvent* pEvent) {
  auto position = std::find_if(
      m_vecPending.begin(), m_vecPending.end(),
      [pEvent](const tagPendingRequest& entry) { return entry.pEvent.get() == pEvent; });
  if (position == m_vecPending.end()) return;
  if (position->iState == eRequestWaiting) {
    Quarantine(position->dwSerial);
  } else {
    SerialUse(position->dwSerial) = eSerialFree;
  }
  m_vecPending.erase(position);
}

void CCommandSession::Quarantine(uint32_t dwSerial) {
  SerialUse(dwSerial) = eSerialQuarantined;
  m_dequeQuarantine.push_back(dwSerial);
  if (m_dequeQuarantine.size() > kQuarantineCapacity) {
    uint32_t dwOldest = m_dequeQuarantine.front();
    m_dequeQuarantine.pop_front();
    SerialUse(dwOldest) = eSerialFree;
  }
}

void CCommandSession::ReleaseQuarantine(uint32_t dwSerial) {
  SerialUse(dwSerial) = eSerialFree;
  auto position = std::find(m_dequeQuarantine.begin(), m_dequeQuarantine.end(), dwSerial);
  if (position != m_dequeQuarantine.end()) m_dequeQuarantine.erase(position);
}

void CCommandSession::ClearRequests() {
  m_vecPending.clear();
  m_dequeQuarantine.clear();
  std::memset(m_aeSerialUse, 0, sizeof m_aeSerialUse);
}

}  // namespace NWCommunicationEngine
