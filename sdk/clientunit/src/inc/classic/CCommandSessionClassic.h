#pragma once

// One classic command connection over a connected TCP socket: it sends requests (the 4-byte
// header of CPacketHeaderClassic and a binary body) and lets one caller at a time wait for the
// matching answer, while its own receive thread reads every incoming message, hands it to the
// packet processor (the device's notices) and then to the waiting caller, and reports a broken
// connection to its owner. The classic client's command connection owns one; the virtual device
// runs one per accepted connection with its own processes.
//
//   session.SetPacketProxy(&proxy);            // the tables received bodies are decoded with
//   session.SetAction(pOwner);                 // told when the connection breaks
//   session.Start(hSocket);
//   CmdPacket::CUserLoginReply reply;
//   session.Call(&request, &reply);            // 0, 1 or 9
//   session.Stop();
//
// Answers are matched by command and flag; the reply bit is ignored, so any message of the
// request's command completes the call. An answer that comes after its caller gave up is
// dropped (the processor still sees it); a message with an unknown code is dropped with the
// connection kept. The protocol has no serials: a late answer that arrives only after the next
// caller has sent a request of the same command completes that call.
//
// Locks: the call lock (one outstanding request, held across the whole wait) is taken before the
// answer lock, which guards the expected answer, its status and every send. The receive thread
// takes only the answer lock, so a caller sends under the same lock under which the receive
// thread matches. Reply and Event take only the answer lock: the virtual device answers from its
// receive thread, which must never wait for a caller's call lock. Locks and events live as long
// as the object, so that a caller on its way into them never finds them closed by Stop.
//
// Threads: Call, Request, Reply, Event, Start and Stop on the callers' threads; handle_recv, the
// processes and the disconnect report on the session's receive thread, where Stop is refused.

#include <atomic>
#include <cstdint>

#include "CBinaryPacketRender.h"
#include "CBuffer.h"
#include "CMutex.h"
#include "CPacketHeaderClassic.h"
#include "CPacketProxyClassic.h"
#include "CSerializeBinary.h"
#include "CSignal.h"
#include "CSocketFacade.h"
#include "CSocketTransfer.h"
#include "CTracePoint.h"
#include "IAttributeProxy.h"
#include "IBinaryCommandSession.h"
#include "IBinaryCommandSessionAction.h"
#include "IPacketVisitorParameter.h"
#include "TPacketReceiver.h"
#include "TSelector.h"

namespace NWCommunicationEngine {

class CCommandSessionClassic : public IBinaryCommandSession, public IPacketVisitorParameter {
 public:
  enum eSessionState { eStateIdle = 2, eStateStarted = 4, eStateStopped = 5 };
  enum eSessionResult { eSessionSuccess = 0, eSessionFailed = 1, eSessionTimeout = 9 };
  enum eAnswerStatus { eAnswerNone = 0, eAnswerCopied = 1 };
  // Marker steps of the diagnostics.
  enum eMarkerStep : uint32_t {
    eMarkIdle = 0,
    eMarkFinished = 1,
    eMarkWaitEnded = 2,
    eMarkSent = 4,
    eMarkReceived = 5,
    eMarkDisposed = 7,
    eMarkWaitLock = 100,
    eMarkHoldLock = 200,
    eMarkWaitAnswer = 201,
    eMarkReceiving = 204,
    eMarkDisposing = 206,
  };
  // Each of the two buffers; larger than any classic message (4 + 65,535 bytes).
  static constexpr uint32_t kBufferSize = 1048576;
  // The pause after a lost connection before the receive loop drops the socket.
  static constexpr uint32_t kDisconnectPauseMs = 10;

  using CReceiver = CommonKit::TPacketReceiver<System::CSocketTransfer, CBuffer,
                                               CPacketHeaderClassic,
                                               SerializeObject::CSerializeBinary>;

  CCommandSessionClassic();
  // Stops a session that is still started (logged).
  ~CCommandSessionClassic() override;
  CCommandSessionClassic(const CCommandSessionClassic&) = delete;
  CCommandSessionClassic& operator=(const CCommandSessionClassic&) = delete;

  // IBinaryCommandSession.
  int Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer, int32_t iTimeoutMs) override;
  int Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer) override;
  int Request(IBinaryPacketBase* pRequest, int32_t iTimeoutMs) override;
  int Request(IBinaryPacketBase* pRequest) override;
  int Reply(IBinaryPacketBase* pPacket) override;
  int Event(IBinaryPacketBase* pPacket) override;
  int SetUserValue(int32_t iValue) override {
    m_iUserValue.store(iValue);
    return 0;
  }
  int GetUserValue(int32_t& iValue) const override {
    iValue = m_iUserValue.load();
    return 0;
  }
  int SetAction(IBinaryCommandSessionAction* pAction) override {
    m_pAction.store(pAction);
    return 0;
  }
  int GetSocketAddress(char* pszAddress) override;
  int GetPeerAddress(char* pszAddress) override;
  IBinaryCommandSession* GetObject() override { return this; }

  // IPacketVisitorParameter: the processes reach the session through this.
  IBinaryCommandSession* GetBinaryCommandSession() override { return this; }

  // Takes a connected TCP socket, which the session closes at Stop (after a failed Start it stays
  // the caller's). 0; 1 when already started, without a proxy, or when a resource or the receive
  // thread cannot be made.
  int Start(int hSocket);
  // Closes the connection and wakes a waiting caller at once (it answers 1). 0; 1 when not
  // started, or on the session's own receive thread (logged, nothing changed).
  int Stop();
  // Every call under way (the one waiting for its answer and those waiting for their turn) fails
  // (1) at once; calls made afterwards go ahead. The connection stays as it is: the device may
  // still answer the abandoned request, an answer no later call takes, since answers are matched
  // by their code. A logout uses it, so that its own requests do not wait behind a request of a
  // recovery that the device leaves unanswered. Any thread.
  void AbortCalls();
  // With true, the calls under way fail as with AbortCalls, and so does every call made until it
  // is undone with false. The library's stop uses it while the recoveries come back. Any thread.
  void CancelCalls(bool bCancel);
  // The receive loop's callback: one receive pass. 0 keeps the socket in the loop; 1 drops it.
  int handle_recv(int hSocket);

  // Writes bytes onto the connection exactly as given, between whole messages. Only a peer that
  // scripts faults uses it (a cut message, an over-long length). 0, or 1.
  int SendRaw(const void* pData, uint32_t dwLength);

  // The owner's tables, set before Start: the factories of received bodies and the processor.
  void SetPacketProxy(CPacketProxyClassic* pProxy) { m_pProxy = pProxy; }
  // Where Call and Request without a time-out read attribute 2; null (the default) means the
  // library proxy.
  void SetAttributeProxy(const Attribute::IAttributeProxy* pProxy) {
    m_pAttributeProxy.store(pProxy);
  }

  int GetState() const { return m_iState.load(); }
  bool IsConnected() const { return m_bConnected.load(); }
  bool IsReceiveThread() const { return m_selector.IsCurrentThread(); }

  // The diagnostic markers (step, source line), read without a lock; the dispose marker holds
  // the low 16 bits of the last disposed packet's code.
  const System::CTracePoint& GetControlMarker() const { return m_controlMarker; }
  const System::CTracePoint& GetDisposeMarker() const { return m_disposeMarker; }
  const System::CTracePoint& GetSendMarker() const { return m_sendMarker; }
  const System::CTracePoint& GetReceiveMarker() const { return m_receiveMarker; }
  const System::TSelector<CCommandSessionClassic>& GetSelector() const { return m_selector; }

 private:
  int CallWithTimeout(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer, int32_t iTimeoutMs,
                      const char* pszName);
  int CallWithAttribute(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer);
  int SendUnawaited(IBinaryPacketBase* pPacket, const char* pszName);
  int WaitReply(int32_t iTimeoutMs, uint32_t dwAborts);
  // Whether a call that began when the abort count was dwAborts is to fail now.
  bool IsAborted(uint32_t dwAborts) const {
    return m_bCallsCancelled.load() || m_dwAborts.load() != dwAborts;
  }
  // Under the answer lock.
  int Send(IBinaryPacketBase* pPacket);
  int EncoderHeader(IBinaryPacketBase* pPacket, uint32_t dwBodySize);
  int DecoderPacket(IBinaryPacketBase*& pPacket);
  int DisposePacket(IBinaryPacketBase* pPacket);
  int ReceiveDisconnect();

  std::atomic<int> m_iState{eStateIdle};
  std::atomic<bool> m_bConnected{false};
  // Moved by every AbortCalls and CancelCalls(true).
  std::atomic<uint32_t> m_dwAborts{0};
  std::atomic<bool> m_bCallsCancelled{false};
  int m_hSocket = System::CSocketFacade::kInvalidSocket;
  CBuffer m_sendBuffer;
  CBuffer m_receiveBuffer;
  SerializeObject::CSerializeBinary m_sendBinary;
  SerializeObject::CSerializeBinary m_receiveBinary;
  CPacketProxyClassic* m_pProxy = nullptr;
  std::atomic<IBinaryCommandSessionAction*> m_pAction{nullptr};
  CBinaryPacketProcessor* m_pProcessor = nullptr;
  std::atomic<const Attribute::IAttributeProxy*> m_pAttributeProxy{nullptr};
  IBinaryPacketBase* m_pExpectedAnswer = nullptr;
  int m_iAnswerStatus = eAnswerNone;
  std::atomic<int32_t> m_iUserValue{-1};
  CPacketHeaderClassic m_receiveHeader;
  CBinaryPacketRender m_render;
  System::CSocketTransfer m_transfer;
  System::CSocketFacade m_facade;
  System::CMutex m_callLock;
  System::CMutex m_answerLock;
  System::CSignal m_callGate;
  System::CSignal m_answerSignal;
  System::TSelector<CCommandSessionClassic> m_selector;
  CReceiver m_receiver;
  System::CTracePoint m_controlMarker;
  System::CTracePoint m_disposeMarker;
  System::CTracePoint m_sendMarker;
  System::CTracePoint m_receiveMarker;
};

}  // namespace NWCommunicationEngine
