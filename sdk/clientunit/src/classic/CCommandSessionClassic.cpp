#include "CCommandSessionClassic.h"

#include <string.h>
#include <sys/socket.h>

#include "CGuard.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace NWCommunicationEngine {

namespace {

constexpr const char* kStartName = "NWCommunicationEngine::CCommandSessionClassic::Start";
constexpr const char* kStopName = "NWCommunicationEngine::CCommandSessionClassic::Stop";
constexpr const char* kCallName = "NWCommunicationEngine::CCommandSessionClassic::Call";
constexpr const char* kRequestName = "NWCommunicationEngine::CCommandSessionClassic::Request";
constexpr const char* kReplyName = "NWCommunicationEngine::CCommandSessionClassic::Reply";
constexpr const char* kEventName = "NWCommunicationEngine::CCommandSessionClassic::Event";
constexpr const char* kWaitReplyName = "NWCommunicationEngine::CCommandSessionClassic::WaitReply";

// The classic encoding: little-endian, no count prefixes.
void ClassicSettings(SerializeObject::CSerializeBinary& binary) {
  binary.SetByteOrder(SerializeObject::CSerializeBinary::eLittleEndian);
  binary.SetCountPrefix(0);
}

}  // namespace

CCommandSessionClassic::CCommandSessionClassic() {
  // Made once and kept until the object goes (see the header).
  if (m_callLock.create() != 0 || m_answerLock.create() != 0 || m_callGate.create() != 0 ||
      m_answerSignal.create() != 0) {
    SDK_LOG_FAILED();
  }
  ClassicSettings(m_sendBinary);
  ClassicSettings(m_receiveBinary);
  m_controlMarker.Set(eMarkIdle, __LINE__);
}

CCommandSessionClassic::~CCommandSessionClassic() {
  if (m_iState.load() == eStateStarted) {
    SDK_LOG_FAILED();
    Stop();
  }
}

int CCommandSessionClassic::Start(int hSocket) {
  if (m_iState.load() == eStateStarted) {
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__), kStartName, __LINE__,
             static_cast<unsigned>(m_iState.load()));
    return 1;
  }
  if (hSocket < 0 || m_pProxy == nullptr || !m_answerLock.IsCreated() || !m_callLock.IsCreated()) {
    SDK_LOG_WORD_AS(kStartName, "Failed");
    return 1;
  }
  m_controlMarker.Set(eMarkWaitLock, __LINE__);
  System::CGuard guard(m_answerLock);
  m_controlMarker.Set(eMarkHoldLock, __LINE__);

  bool bSelectorStarted = false;
  auto fail = [&] {
    if (bSelectorStarted) m_selector.Stop();
    m_sendBuffer.Destroy();
    m_receiveBuffer.Destroy();
    m_transfer.Reset();
    m_hSocket = System::CSocketFacade::kInvalidSocket;
    m_bConnected.store(false);
    m_iState.store(eStateIdle);
    m_controlMarker.Set(eMarkIdle, __LINE__);
    SDK_LOG_WORD_AS(kStartName, "Failed");
    return 1;
  };

  ClassicSettings(m_sendBinary);
  ClassicSettings(m_receiveBinary);
  // A wake left from the previous connection (its loss, its Stop) must not end the first wait.
  m_answerSignal.wait(0);
  m_callGate.signal();
  m_render.SetFactory(m_pProxy->GetFactory());
  m_pProcessor = m_pProxy->GetProcessor();
  m_pExpectedAnswer = nullptr;
  m_iAnswerStatus = eAnswerNone;
  if (m_sendBuffer.Create(kBufferSize) != 0 || m_receiveBuffer.Create(kBufferSize) != 0) {
    return fail();
  }
  m_transfer.SetMode(System::CSocketTransfer::eTransferTcp);
  m_transfer.SetSocket(hSocket);
  if (m_receiver.SetHeader(&m_receiveHeader) != 0 ||
      m_receiver.SetSerialize(&m_receiveBinary) != 0 ||
      m_receiver.SetBuffer(&m_receiveBuffer) != 0) {
    return fail();
  }
  m_receiver.SetMaxBodyLength(CPacketHeaderClassic::kMaxBodyLength);
  m_hSocket = hSocket;

  m_iState.store(eStateStarted);
  m_bConnected.store(true);
  if (m_selector.Start() != 0) return fail();
  bSelectorStarted = true;
  if (m_selector.Insert(hSocket, this) != 0) return fail();
  m_controlMarker.Set(eMarkFinished, __LINE__);
  return 0;
}

int CCommandSessionClassic::Stop() {
  int iState = m_iState.load();
  if (iState != eStateStarted) {
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__), kStopName, __LINE__,
             static_cast<unsigned>(iState));
    return 1;
  }
  // Stopping waits for the receive thread, which can never end while it waits for itself.
  if (m_selector.IsCurrentThread() || !m_iState.compare_exchange_strong(iState, eStateStopped)) {
    SDK_LOG_WORD_AS(kStopName, "Failed");
    return 1;
  }
  m_controlMarker.Set(eMarkWaitLock, __LINE__);
  m_bConnected.store(false);
  // A waiting caller wakes now, sees the state and fails.
  m_callGate.signal();
  m_answerSignal.signal();
  // The descriptor is shut down here and closed only after the receive loop has ended and no
  // caller is inside a send: a thread still in a receive or send on it fails at once, and its
  // number cannot pass to another socket while one of them still uses it.
  m_selector.Remove(m_hSocket, this);
  if (m_hSocket >= 0) shutdown(m_hSocket, SHUT_RDWR);
  bool bLoopEnded = m_selector.Stop() == 0;
  {
    // A caller inside Call comes out at once now (its wait or its send fails).
    System::CGuard callGuard(m_callLock);
    System::CGuard answerGuard(m_answerLock);
    m_controlMarker.Set(eMarkHoldLock, __LINE__);
    m_facade.Close(&m_hSocket);
    m_transfer.Reset();
    m_sendBuffer.Destroy();
    if (bLoopEnded) {
      m_receiveBuffer.Destroy();
    } else {
      // A receive thread that did not end may still receive into its buffer; it is left to it.
      SDK_LOG_WORD_AS(kStopName, "Failed");
    }
    m_pExpectedAnswer = nullptr;
    m_iAnswerStatus = eAnswerNone;
  }
  m_controlMarker.Set(eMarkFinished, __LINE__);
  return 0;
}

void CCommandSessionClassic::AbortCalls() {
  m_dwAborts.fetch_add(1);
  // The one call waiting for its answer wakes; a wake that finds none is taken by the next wait
  // as a look at the answer, which changes nothing.
  m_answerSignal.signal();
}

void CCommandSessionClassic::CancelCalls(bool bCancel) {
  m_bCallsCancelled.store(bCancel);
  if (bCancel) AbortCalls();
}

int CCommandSessionClassic::Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer,
                                 int32_t iTimeoutMs) {
  if (pRequest == nullptr || m_iState.load() != eStateStarted) {
    SDK_LOG_WORD_AS(kCallName, "Failed");
    return eSessionFailed;
  }
  return CallWithTimeout(pRequest, pAnswer, iTimeoutMs, kCallName);
}

int CCommandSessionClassic::Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer) {
  return CallWithAttribute(pRequest, pAnswer);
}

int CCommandSessionClassic::Request(IBinaryPacketBase* pRequest, int32_t iTimeoutMs) {
  if (pRequest == nullptr || m_iState.load() != eStateStarted) {
    SDK_LOG_WORD_AS(kRequestName, "Failed");
    return eSessionFailed;
  }
  return CallWithTimeout(pRequest, nullptr, iTimeoutMs, kRequestName);
}

int CCommandSessionClassic::Request(IBinaryPacketBase* pRequest) {
  return CallWithAttribute(pRequest, nullptr);
}

int CCommandSessionClassic::CallWithAttribute(IBinaryPacketBase* pRequest,
                                              IBinaryPacketBase* pAnswer) {
  const Attribute::IAttributeProxy* pProxy = m_pAttributeProxy.load();
  if (pProxy == nullptr) pProxy = Attribute::IAttributeProxy::GetLibraryProxy();
  uint32_t dwTimeoutMs = 0;
  if (pProxy == nullptr ||
      pProxy->Get(Attribute::IAttributeProxy::eAttributeReplyTimeout, dwTimeoutMs) != 0) {
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__),
             "Attribute::CAttributeProxy::Get", __LINE__,
             static_cast<unsigned>(Attribute::IAttributeProxy::eAttributeReplyTimeout));
    SDK_LOG_WORD_AS(kCallName, "Failed");
    return eSessionFailed;
  }
  // The store holds 32-bit values without a range check; a value beyond the signed range waits
  // as long as a wait can.
  const int32_t iTimeoutMs =
      dwTimeoutMs > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(dwTimeoutMs);
  return pAnswer != nullptr ? Call(pRequest, pAnswer, iTimeoutMs) : Request(pRequest, iTimeoutMs);
}

int CCommandSessionClassic::CallWithTimeout(IBinaryPacketBase* pRequest,
                                            IBinaryPacketBase* pAnswer, int32_t iTimeoutMs,
                                            const char* pszName) {
  const uint32_t dwAborts = m_dwAborts.load();
  m_sendMarker.Set(eMarkWaitLock, __LINE__);
  // Without limit: this serialises the callers, one outstanding request at a time. An abort
  // meanwhile ends the call that holds the lock, and this one fails once it has it.
  m_callLock.lock();
  m_sendMarker.Set(eMarkHoldLock, __LINE__);
  auto leave = [&](int iResult) {
    m_callLock.unlock();
    m_sendMarker.Set(eMarkFinished, __LINE__);
    if (iResult != eSessionSuccess) SDK_LOG_WORD_AS(pszName, "Failed");
    return iResult;
  };
  if (m_iState.load() != eStateStarted || IsAborted(dwAborts)) return leave(eSessionFailed);
  const int iGate = m_callGate.wait(iTimeoutMs > 0 ? static_cast<uint32_t>(iTimeoutMs) : 0);
  if (iGate != 0) {
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__), pszName, __LINE__,
             static_cast<unsigned>(iGate));
    return leave(iGate);
  }
  int iSent = eSessionFailed;
  {
    System::CGuard guard(m_answerLock);
    m_pExpectedAnswer = pAnswer;
    m_iAnswerStatus = eAnswerNone;
    iSent = m_iState.load() == eStateStarted ? Send(pRequest) : eSessionFailed;
    if (iSent != 0) m_pExpectedAnswer = nullptr;
  }
  m_sendMarker.Set(eMarkSent, __LINE__);
  if (iSent != 0) {
    m_callGate.signal();
    return leave(eSessionFailed);
  }
  m_sendMarker.Set(eMarkWaitAnswer, __LINE__);
  int iResult = WaitReply(iTimeoutMs, dwAborts);
  m_sendMarker.Set(eMarkWaitEnded, __LINE__);
  {
    // Cleared under the lock under which the receive thread copies: once this block is left, the
    // caller's answer object is never written again.
    System::CGuard guard(m_answerLock);
    m_pExpectedAnswer = nullptr;
    m_iAnswerStatus = eAnswerNone;
  }
  m_callGate.signal();
  if (m_iState.load() != eStateStarted) iResult = eSessionFailed;
  return leave(iResult);
}

int CCommandSessionClassic::WaitReply(int32_t iTimeoutMs, uint32_t dwAborts) {
  if (iTimeoutMs <= 0 || m_iState.load() != eStateStarted || !m_bConnected.load()) return 1;
  const uint32_t dwStart = System::GetTickCount();
  int64_t qwRemaining = iTimeoutMs;
  for (;;) {
    const int iWait = m_answerSignal.wait(static_cast<uint32_t>(qwRemaining));
    if (m_iState.load() != eStateStarted || !m_bConnected.load()) {
      SDK_LOG_WORD_AS(kWaitReplyName, "Failed");
      return eSessionFailed;
    }
    {
      System::CGuard guard(m_answerLock);
      if (m_iAnswerStatus == eAnswerCopied) return eSessionSuccess;
    }
    if (IsAborted(dwAborts)) {
      SDK_LOG_WORD_AS(kWaitReplyName, "Failed");
      return eSessionFailed;
    }
    // Elapsed time modulo 2^32, so a tick counter that wraps during the wait does no harm.
    const uint32_t dwElapsed = System::GetTickCount() - dwStart;
    qwRemaining = static_cast<int64_t>(iTimeoutMs) - dwElapsed;
    if (qwRemaining <= 0) return eSessionTimeout;
    // A wait that cannot wait would otherwise spin until the time-out.
    if (iWait != 0 && iWait != eSessionTimeout) return eSessionFailed;
  }
}

int CCommandSessionClassic::Reply(IBinaryPacketBase* pPacket) {
  return SendUnawaited(pPacket, kReplyName);
}

int CCommandSessionClassic::Event(IBinaryPacketBase* pPacket) {
  return SendUnawaited(pPacket, kEventName);
}

int CCommandSessionClassic::SendUnawaited(IBinaryPacketBase* pPacket, const char* pszName) {
  if (pPacket == nullptr || m_iState.load() != eStateStarted) {
    SDK_LOG_WORD_AS(pszName, "Failed");
    return 1;
  }
  int iResult = 1;
  {
    System::CGuard guard(m_answerLock);
    if (m_iState.load() == eStateStarted) iResult = Send(pPacket);
  }
  if (iResult != 0) SDK_LOG_WORD_AS(pszName, "Failed");
  return iResult != 0 ? 1 : 0;
}

int CCommandSessionClassic::SendRaw(const void* pData, uint32_t dwLength) {
  if (pData == nullptr || dwLength == 0 || m_iState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_answerLock);
  if (m_iState.load() != eStateStarted || m_facade.Send(dwLength, m_hSocket, pData, true) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CCommandSessionClassic::GetSocketAddress(char* pszAddress) {
  System::CGuard guard(m_answerLock);
  return m_facade.GetSocketAddress(pszAddress, m_hSocket);
}

int CCommandSessionClassic::GetPeerAddress(char* pszAddress) {
  System::CGuard guard(m_answerLock);
  return m_facade.GetPeerAddress(m_hSocket, pszAddress);
}

int CCommandSessionClassic::Send(IBinaryPacketBase* pPacket) {
  unsigned char* pData = m_sendBuffer.GetData();
  const uint32_t dwCapacity = m_sendBuffer.GetSize();
  uint32_t dwSize = 0;
  if (pPacket == nullptr || pData == nullptr || dwCapacity <= CPacketHeaderClassic::kSize ||
      pPacket->GetSize(dwSize) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendMarker.Set(eMarkHoldLock, __LINE__);
  // The body first, right behind the header's four bytes.
  m_sendBinary.SetBuffer(pData + CPacketHeaderClassic::kSize,
                         dwCapacity - CPacketHeaderClassic::kSize,
                         SerializeObject::CSerializeBinary::eModeEncode);
  uint32_t dwBodyLength = 0;
  const bool bEncoded = m_render.Encoder(m_sendBinary, dwBodyLength, pPacket) == 0 &&
                        m_sendBinary.Failed() == 0;
  m_sendBinary.Reset();
  // The header carries the bytes written, never a length cut to 16 bits: a body longer than the
  // header can announce is refused instead of sent with a length that would put the rest of it
  // where the device reads the next header.
  if (!bEncoded || dwBodyLength > CPacketHeaderClassic::kMaxBodyLength ||
      EncoderHeader(pPacket, dwBodyLength) != 0) {
    explicit_bzero(pData, CPacketHeaderClassic::kSize + uint64_t{dwBodyLength} <= dwCapacity
                              ? CPacketHeaderClassic::kSize + dwBodyLength
                              : dwCapacity);
    SDK_LOG_FAILED();
    return 1;
  }
  const uint32_t dwMessageLength = CPacketHeaderClassic::kSize + dwBodyLength;
  const int iSent = m_facade.Send(dwMessageLength, m_hSocket, pData, true);
  // A sent message is not kept in the buffer: a login body carries the password in clear.
  explicit_bzero(pData, dwMessageLength);
  if (iSent != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CCommandSessionClassic::EncoderHeader(IBinaryPacketBase* pPacket, uint32_t dwBodySize) {
  uint32_t dwCode = 0;
  if (pPacket->GetTypeID(dwCode) != 0) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CCommandSessionClassic::EncoderHeader", "Failed");
    return 1;
  }
  CPacketHeaderClassic header;
  header.SetCode(dwCode);
  header.SetBodyLength(static_cast<uint16_t>(dwBodySize));
  m_sendBinary.SetBuffer(m_sendBuffer.GetData(), CPacketHeaderClassic::kSize,
                         SerializeObject::CSerializeBinary::eModeEncode);
  const int iResult = header.SerializeEntry(m_sendBinary);
  m_sendBinary.Reset();
  return iResult;
}

int CCommandSessionClassic::handle_recv(int hSocket) {
  if (hSocket != m_hSocket) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_receiveMarker.Set(eMarkReceiving, __LINE__);
  const int iPass = m_receiver.Receive(m_transfer);
  m_receiveMarker.Set(eMarkReceived, __LINE__);
  if (iPass == CReceiver::eReceiveMore) return 0;
  if (iPass != CReceiver::eReceiveMessage) {
    // The connection is gone. The session stays started without a socket in its loop until the
    // owner stops it; a waiting caller returns 1 at once, later calls as well.
    m_bConnected.store(false);
    m_answerSignal.signal();
    m_receiveMarker.Set(eMarkIdle, __LINE__);
    ReceiveDisconnect();
    System::Sleep(kDisconnectPauseMs);
    SDK_LOG_NUMBER(hSocket);
    return 1;
  }
  IBinaryPacketBase* pPacket = nullptr;
  if (DecoderPacket(pPacket) == 0 && pPacket != nullptr) {
    m_receiveMarker.Set(eMarkDisposing, __LINE__);
    if (DisposePacket(pPacket) != 0) SDK_LOG_FAILED();
    m_receiveMarker.Set(eMarkDisposed, __LINE__);
  }
  delete pPacket;
  m_receiveMarker.Set(eMarkIdle, __LINE__);
  return 0;
}

int CCommandSessionClassic::DecoderPacket(IBinaryPacketBase*& pPacket) {
  pPacket = nullptr;
  unsigned char* pData = m_receiveBuffer.GetData();
  uint32_t dwHeaderSize = 0;
  uint32_t dwBodyLength = 0;
  ClassicCommandCode dwCode = 0;
  m_receiveHeader.GetSize(dwHeaderSize);
  m_receiveHeader.GetBodyLength(dwBodyLength);
  m_receiveHeader.GetCode(dwCode);
  // The receiver has checked the length against the buffer; checked again before it is used.
  if (pData == nullptr || uint64_t{dwHeaderSize} + dwBodyLength > m_receiveBuffer.GetSize()) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_receiveBinary.SetBuffer(pData + dwHeaderSize, dwBodyLength,
                            SerializeObject::CSerializeBinary::eModeDecode);
  // A body shorter than its class expects still yields a packet: the missing fields keep their
  // zero values and the answer's own fields tell the caller.
  const int iResult = m_render.Decoder(m_receiveBinary, dwCode, pPacket);
  m_receiveBinary.Reset();
  if (iResult != 0) {
    SDK_LOG_NUMBER(dwCode);
    return 1;
  }
  return 0;
}

int CCommandSessionClassic::DisposePacket(IBinaryPacketBase* pPacket) {
  uint32_t dwCode = 0;
  if (pPacket->GetTypeID(dwCode) != 0) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CCommandSessionClassic::DisposePacket", "Failed");
    return 1;
  }
  m_disposeMarker.Set(dwCode & 0xFFFFu, __LINE__);
  if (m_pProcessor != nullptr) m_pProcessor->Process(dwCode, this, pPacket);
  System::CGuard guard(m_answerLock);
  if (m_pExpectedAnswer == nullptr) return 0;
  uint32_t dwExpected = 0;
  if (m_pExpectedAnswer->GetTypeID(dwExpected) != 0 || !ClassicCodesMatch(dwExpected, dwCode)) {
    return 0;
  }
  pPacket->CopyTo(m_pExpectedAnswer);
  m_iAnswerStatus = eAnswerCopied;
  m_answerSignal.signal();
  return 0;
}

int CCommandSessionClassic::ReceiveDisconnect() {
  IBinaryCommandSessionAction* pAction = m_pAction.load();
  if (pAction == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  const int iResult = pAction->SessionDisconnect(this);
  if (iResult != 0) SDK_LOG_FAILED();
  return iResult;
}

}  // namespace NWCommunicationEngine
